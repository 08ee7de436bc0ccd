// A phone's first visit over its own link: the built site served compressed (as
// scripts/web_site.py --serve does) by a server on loopback that throttles itself to 1.6 Mbit/s
// shared by every request, 150 ms before each answer (the browser's network emulation does not
// slow a service worker's requests, so the server does it), with the CPU slowed 4x. Prints the
// site's size raw and with brotli, the bytes served on a first visit (the service worker's
// filling included), and "Tap to start" against a floor page that only downloads the same files
// the same way, median of three loads each. Build the site first (scripts/build-web.sh);
// run: node bench/web/first_visit.mjs
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {join} from 'node:path';
import {compressedCopy, launchChromium, phone, siteFolder} from '../../tests/web/site.mjs';

const loads = Number(process.env.KORVANE_LOADS || 3);
const bytesPerSecond = 1.6e6 / 8;
const latency = 150;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((done) => setTimeout(done, Math.max(0, ms)));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// What a first visit downloads before "Tap to start"; the floor page fetches these all at once.
const gameFiles = ['index.html', 'index.js', 'index.wasm', 'index.data', 'worker.js', 'worker.wasm', 'favicon.png'];
const floorPage = `<!doctype html><p id="start">Loading</p><script>
Promise.all(${JSON.stringify(gameFiles)}.map((f) => fetch(f).then((r) => r.arrayBuffer())))
  .then(() => { document.getElementById('start').className = 'ready'; });
</script>`;

// One link for every request: each part of a body waits until the link has sent what went before.
let linkFree = 0;
const sent = [];
const server = createServer(async (request, response) => {
  await sleep(latency);
  const path = new URL(request.url, 'http://x').pathname.replace(/\/$/, '/index.html');
  const headers = {'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
  let body;
  if (path === '/floor.html') {
    body = Buffer.from(floorPage);
    headers['Content-Type'] = 'text/html';
  } else {
    const file = join(siteFolder, path);
    if (!file.startsWith(siteFolder) || !statSync(file, {throwIfNoEntry: false})?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    headers['Content-Type'] = types[path.slice(path.lastIndexOf('.'))] || 'application/octet-stream';
    body = readFileSync(compressedCopy(file, request.headers['accept-encoding'] || '', headers));
  }
  sent.push(body.length);
  response.writeHead(200, {...headers, 'Content-Length': body.length});
  for (let offset = 0; offset < body.length; offset += 4096) {
    const part = body.subarray(offset, offset + 4096);
    linkFree = Math.max(linkFree, performance.now()) + (part.length / bytesPerSecond) * 1000;
    await sleep(linkFree - performance.now());
    response.write(part);
  }
  response.end();
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchChromium();
async function visit(path, withWorker) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => {
    new MutationObserver(() => {
      if (document.getElementById('start')?.classList.contains('ready') && !window.korvaneReadyAt) window.korvaneReadyAt = performance.now();
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ['class']});
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  sent.length = 0;
  await page.goto(origin + path, {waitUntil: 'commit'});
  await page.waitForSelector('#start.ready', {timeout: 120000});
  const ready = await page.evaluate(() => window.korvaneReadyAt);
  if (withWorker) {
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated', null, {timeout: 120000, polling: 100});
  }
  await page.waitForTimeout(500);
  const bytes = sent.reduce((a, b) => a + b, 0);
  await context.close();
  return {ready, bytes};
}

const game = [], floor = [];
for (let i = 0; i < loads; ++i) {
  game.push(await visit('/', true));
  floor.push(await visit('/floor.html', false));
}
await browser.close();
server.close();

const names = readdirSync(siteFolder).filter((n) => !/\.(br|gz)$/.test(n));
const size = (n) => statSync(join(siteFolder, n), {throwIfNoEntry: false})?.size ?? Infinity;
const raw = names.reduce((sum, n) => sum + size(n), 0);
const brotli = names.reduce((sum, n) => sum + Math.min(size(n), size(n + '.br')), 0);
const figure = (runs, key) => `${median(runs.map((r) => r[key])).toFixed(0)} (${Math.min(...runs.map((r) => r[key])).toFixed(0)}-${Math.max(...runs.map((r) => r[key])).toFixed(0)})`;
const served = median(game.map((r) => r.bytes));
const ratio = median(game.map((r) => r.ready)) / median(floor.map((r) => r.ready));
console.log(`site: ${raw} bytes raw (goal <= 1,400,000), ${brotli} with brotli (goal <= 600,000)`);
console.log(`first visit: ${figure(game, 'bytes')} bytes served, ${(served / brotli).toFixed(3)}x the site with brotli (goal <= 1.05)`);
console.log(`"Tap to start" at 1.6 Mbit/s, ${latency} ms a request, 4x CPU, median (min-max) of ${loads}: ` +
            `game ${figure(game, 'ready')} ms, floor page ${figure(floor, 'ready')} ms, ${ratio.toFixed(3)}x (goal <= 1.15)`);
