// Frames per second of a battle on the phone page (844x390 CSS pixels) at device pixel ratio 1,
// 2 and 3, with the CPU slowed 4x as on a mid-range phone (KORVANE_CPU_RATE sets another rate),
// in headless chromium (SwiftShader): the browser's animation frames counted over two-second
// spans of the first battle, after it has settled. The shared machine's load swings, so the
// ratios take turns, KORVANE_ROUNDS rounds (3) of three spans each, and each figure is the
// median of its spans. The goal: at ratio 3, at least 0.95 of the frames at ratio 1.
// Build the site first (scripts/build-web.sh); run: node bench/web/fps.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {intoFirstBattle, openAndStart} from '../../tests/web/page.mjs';

const rate = Number(process.env.KORVANE_CPU_RATE || 4);
const rounds = Number(process.env.KORVANE_ROUNDS || 3);
const ratios = [1, 2, 3];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const {server, origin} = await serveSite();
const browser = await launchChromium();
const spans = Object.fromEntries(ratios.map((r) => [r, []]));
const buffers = {};
for (let round = 0; round < rounds; ++round) {
  for (const ratio of ratios) {
    const context = await browser.newContext({...phone, deviceScaleFactor: ratio});
    const page = await context.newPage();
    await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
    await openAndStart(page, origin);
    await intoFirstBattle(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    await page.waitForTimeout(1500);
    for (let i = 0; i < 3; ++i) {
      spans[ratio].push(await page.evaluate(() => new Promise((done) => {
        let frames = 0;
        const start = performance.now();
        const count = (now) => {
          ++frames;
          if (now - start < 2000) requestAnimationFrame(count);
          else done((frames * 1000) / (now - start));
        };
        requestAnimationFrame(count);
      })));
    }
    buffers[ratio] = await page.evaluate(() => ['canvas', 'ui'].map((id) => {
      const c = document.getElementById(id);
      return c ? `${id} ${c.width}x${c.height}` : '';
    }).filter(Boolean).join(', '));
    await context.close();
  }
}
for (const ratio of ratios) {
  const values = spans[ratio];
  console.log(`device pixel ratio ${ratio}, CPU ${rate}x: ${median(values).toFixed(1)} frames per second ` +
              `(${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)} over ${values.length} spans; buffers: ${buffers[ratio]})`);
}
console.log(`ratio 3 against ratio 1: ${(median(spans[3]) / median(spans[1])).toFixed(3)} (goal at least 0.95)`);
await browser.close();
server.close();
