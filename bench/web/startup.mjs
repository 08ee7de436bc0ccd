// Start-up of the web build as a phone opens it (tests/web/site.mjs's phone, loopback): the
// first paint and "Tap to start" (#start gaining class `ready`), at full speed and with the CPU
// slowed 4x as on a mid-range phone, median of three loads each; and the longest main-thread
// task seen before "Tap to start". Build the site first (scripts/build-web.sh);
// run: node bench/web/startup.mjs
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';

const loads = Number(process.env.KORVANE_LOADS || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const {server, origin} = await serveSite();
const browser = await launchChromium();
for (const rate of [1, 4]) {
  const runs = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.korvaneLongest = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.korvaneLongest = Math.max(window.korvaneLongest, e.duration);
      }).observe({entryTypes: ['longtask']});
      new MutationObserver(() => {
        const start = document.getElementById('start');
        if (start && start.classList.contains('ready') && !window.korvaneReadyAt) window.korvaneReadyAt = performance.now();
      }).observe(document, {subtree: true, attributes: true, attributeFilter: ['class']});
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    await page.goto(origin + '/', {waitUntil: 'commit'});
    await page.waitForSelector('#start.ready', {timeout: 120000});
    await page.waitForTimeout(100);  // the long-task observer reports after the task
    runs.push(await page.evaluate(() => {
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      return {paint: paint ? paint.startTime : NaN, ready: window.korvaneReadyAt, longest: window.korvaneLongest};
    }));
    await context.close();
  }
  // The machine is shared, so a median says less than its spread: "median (min-max)".
  const figure = (key) => {
    const values = runs.map((r) => r[key]);
    const [low, high] = [Math.min(...values), Math.max(...values)].map((v) => v.toFixed(0));
    return `${median(values).toFixed(0)} (${low}-${high})`;
  };
  console.log(`CPU ${rate}x: first paint ${figure('paint')} ms, "Tap to start" ${figure('ready')} ms, ` +
              `longest task ${figure('longest')} ms (median of ${loads})`);
}
await browser.close();
server.close();
