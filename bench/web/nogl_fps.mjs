// Frames per second of a level-20 battle in a browser without WebGL (headless chromium with
// --disable-webgl --disable-3d-apis), where the software rasteriser draws on a 2D canvas: the
// phone page (844x390 CSS pixels, ratio 3) at 1x and 4x CPU (a mid-range phone), the browser's
// animation frames counted over two-second spans once the buffer's size has settled. The
// machine is shared, so each figure is the median of KORVANE_ROUNDS rounds (3) of three spans.
// Goals: at least 50 at 1x and 30 at 4x.
// Build the site first (scripts/build-web.sh); run: node bench/web/nogl_fps.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {framesPerSecond, intoBattle, openAndStart, status} from '../../tests/web/page.mjs';

const rounds = Number(process.env.KORVANE_ROUNDS || 3);
const rates = [1, 4];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const {server, origin} = await serveSite();
const browser = await launchChromium(['--disable-webgl', '--disable-3d-apis']);
const spans = Object.fromEntries(rates.map((r) => [r, []]));
const buffers = Object.fromEntries(rates.map((r) => [r, []]));
for (let round = 0; round < rounds; ++round) {
  for (const rate of rates) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    // Level 20 is the newest open level, its marker the twentieth.
    await page.addInitScript(() => {
      localStorage.setItem('korvane/Tutorial', '1');
      localStorage.setItem('korvane/level', '19');
    });
    await openAndStart(page, origin);
    await intoBattle(page, 19);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    await page.waitForTimeout(4000);  // the buffer's size settles
    for (let i = 0; i < 3; ++i) {
      spans[rate].push(await framesPerSecond(page));
    }
    const s = await status(page);
    if (s.drawing !== 'software') throw new Error(`the page drew with ${s.drawing}, not without WebGL`);
    buffers[rate].push(`${s.buffer.join('x')} in ${s.drawMs.toFixed(1)} ms`);
    await context.close();
  }
}
for (const rate of rates) {
  const values = spans[rate];
  console.log(`level 20 without WebGL, CPU ${rate}x: ${median(values).toFixed(1)} frames per second ` +
              `(${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)} over ${values.length} spans; ` +
              `buffers ${buffers[rate].join(', ')}; goal at least ${rate === 1 ? 50 : 30})`);
}
await browser.close();
server.close();
