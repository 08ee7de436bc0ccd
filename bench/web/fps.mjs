// Frames per second of a battle on the phone page (844x390 CSS pixels) at device pixel ratio 1
// and 3, in one run of headless chromium (SwiftShader): the browser's animation frames counted
// over five seconds of the first battle, after it has settled. Then the gaps between frames of
// the last level's battle with the CPU slowed four times, as a phone's, with the replay
// recorder on as for every player: its median, 95th and 99th percentiles, the longest, and how
// many pass 20 ms. Build the site first (scripts/build-web.sh); run: node bench/web/fps.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {intoFirstBattle, openAndStart, rect, status, tapElement, touchDrag, waitFor} from '../../tests/web/page.mjs';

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

const {server, origin} = await serveSite();
const browser = await launchChromium();
for (const ratio of [1, 3]) {
  const context = await browser.newContext({...phone, deviceScaleFactor: ratio});
  const page = await context.newPage();
  await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
  await openAndStart(page, origin);
  await intoFirstBattle(page);
  await page.waitForTimeout(2000);
  const times = await frameTimes(page, 5000);
  const fps = ((times.length - 1) * 1000) / (times[times.length - 1] - times[0]);
  const buffer = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
  console.log(`device pixel ratio ${ratio}: ${fps.toFixed(1)} frames per second, drawing buffer ${buffer}`);
  await context.close();
}

const context = await browser.newContext({...phone, deviceScaleFactor: 1});
const page = await context.newPage();
await page.addInitScript(() => {
  localStorage.setItem('korvane/Tutorial', '1');
  localStorage.setItem('korvane/level', '19');
});
await openAndStart(page, origin);
await tapElement(page, 'TitleNotice');
await tapElement(page, 'PlayButton');
// The map scrolls: dragged along until the last level's marker is on the screen.
const onScreen = (r) => r && r.x >= 0 && r.x + r.width <= phone.viewport.width && r.y >= 0 &&
  r.y + r.height <= phone.viewport.height;
for (let drags = 0; drags < 20 && !onScreen(await rect(page, 'Marker19')); ++drags) {
  const r = await waitFor(page, 'the last marker', () => rect(page, 'Marker19'));
  const to = {x: phone.viewport.width / 2, y: phone.viewport.height / 2};
  const dx = Math.max(-300, Math.min(300, to.x - (r.x + r.width / 2)));
  const dy = Math.max(-150, Math.min(150, to.y - (r.y + r.height / 2)));
  await touchDrag(page, to, {x: to.x + dx, y: to.y + dy});
  await page.waitForTimeout(300);
}
await tapElement(page, 'Marker19');
await tapElement(page, 'BattleButton');
await waitFor(page, 'the battle', async () => (await status(page)).scene === 'Battle');
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
await page.waitForTimeout(4000);
const times = await frameTimes(page, 10000);
await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1);
console.log(`level 20 at 4x CPU, ${gaps.length} frames: gaps p50 ${at(0.5)} ms, p95 ${at(0.95)} ms, ` +
  `p99 ${at(0.99)} ms, max ${gaps[gaps.length - 1].toFixed(1)} ms, ${gaps.filter((g) => g > 20).length} over 20 ms`);
await context.close();
await browser.close();
server.close();
