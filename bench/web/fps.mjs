// Frames per second of a battle on the phone page (844x390 CSS pixels) at device pixel ratio 1,
// 2 and 3, with the CPU slowed 4x as on a mid-range phone (KORVANE_CPU_RATE sets another rate),
// in headless chromium (SwiftShader): the browser's animation frames counted over two-second
// spans of the first battle, after it has settled. The shared machine's load swings, so the
// ratios take turns, KORVANE_ROUNDS rounds (3) of three spans each, and each figure is the
// median of its spans. The goal: at ratio 3, at least 0.95 of the frames at ratio 1.
// Then the gaps between frames of the last level's battle at the same CPU rate, with the replay
// recorder on as for every player: their median, 95th and 99th percentiles, the longest, and
// how many pass 20 ms (goal: p99 at most 20 ms, no periodic slow frame).
// Build the site first (scripts/build-web.sh); run: node bench/web/fps.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {framesPerSecond, intoBattle, intoFirstBattle, openAndStart} from '../../tests/web/page.mjs';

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
      spans[ratio].push(await framesPerSecond(page));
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
// The animation frames' times over `ms` milliseconds.
const frameTimes = (page, ms) => page.evaluate((span) => new Promise((done) => {
  const times = [];
  const count = (now) => {
    times.push(now);
    if (now - times[0] < span) requestAnimationFrame(count);
    else done(times);
  };
  requestAnimationFrame(count);
}), ms);

const context = await browser.newContext({...phone, deviceScaleFactor: 1});
const page = await context.newPage();
await page.addInitScript(() => {
  localStorage.setItem('korvane/Tutorial', '1');
  localStorage.setItem('korvane/level', '19');
});
await openAndStart(page, origin);
await intoBattle(page, 19);
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', {rate});
await page.waitForTimeout(4000);
const times = await frameTimes(page, 10000);
await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1);
console.log(`level 20 at ${rate}x CPU, ${gaps.length} frames: gaps p50 ${at(0.5)} ms, p95 ${at(0.95)} ms, ` +
  `p99 ${at(0.99)} ms, max ${gaps[gaps.length - 1].toFixed(1)} ms, ${gaps.filter((g) => g > 20).length} over 20 ms`);
await context.close();
await browser.close();
server.close();
