// Frames per second of a battle on the phone page (844x390 CSS pixels) at device pixel ratio 1
// and 3, in one run of headless chromium (SwiftShader): the browser's animation frames counted
// over five seconds of the first battle, after it has settled. Build the site first
// (scripts/build-web.sh); run: node bench/web/fps.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {intoFirstBattle, openAndStart} from '../../tests/web/page.mjs';

const {server, origin} = await serveSite();
const browser = await launchChromium();
for (const ratio of [1, 3]) {
  const context = await browser.newContext({...phone, deviceScaleFactor: ratio});
  const page = await context.newPage();
  await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
  await openAndStart(page, origin);
  await intoFirstBattle(page);
  await page.waitForTimeout(2000);
  const fps = await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const count = (now) => {
      ++frames;
      if (now - start < 5000) requestAnimationFrame(count);
      else done((frames * 1000) / (now - start));
    };
    requestAnimationFrame(count);
  }));
  const buffer = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
  console.log(`device pixel ratio ${ratio}: ${fps.toFixed(1)} frames per second, drawing buffer ${buffer}`);
  await context.close();
}
await browser.close();
server.close();
