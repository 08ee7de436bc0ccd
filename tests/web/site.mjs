// What the browser tests and the web benchmarks share: the built site served on loopback and
// Debian's chromium launched headless. KORVANE_WEB_SITE may name another site folder.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {extname, join, resolve} from 'node:path';
import {after, before} from 'node:test';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tools/web-test/package.json'));
export const {chromium} = require('playwright-core');

export const siteFolder = resolve(process.env.KORVANE_WEB_SITE || join(here, '../../build/web/site'));
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon',
};

// Serves the site (or `folder`) as a static host does (scripts/web_site.py --serve): each file as
// its brotli or gzip copy when the browser accepts it and the copy is smaller, revalidated on
// every visit. `route(path, response)` may answer a request itself (a failure, a stall) by
// returning true; `served` lists every path asked for, `sent` the bytes of every body sent.
export async function serveSite(route = () => false, folder = siteFolder) {
  if (!existsSync(join(folder, 'index.html'))) throw new Error(`no web build in ${folder}`);
  const served = [];
  const sent = [];
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname.replace(/\/$/, '/index.html');
    served.push(path);
    if (route(path, response)) return;
    const file = join(folder, path);
    if (!file.startsWith(folder) || !existsSync(file) || /\.(br|gz)$/.test(file)) {
      response.writeHead(404).end();
      return;
    }
    const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
    const body = compressedCopy(file, request.headers['accept-encoding'] || '', headers);
    headers['Content-Length'] = statSync(body).size;
    sent.push({path, bytes: headers['Content-Length']});
    response.writeHead(200, headers);
    createReadStream(body).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {server, served, sent, origin: `http://127.0.0.1:${server.address().port}`};
}

// The file to send for `file`: its smallest copy the browser accepts (Content-Encoding set).
export function compressedCopy(file, acceptEncoding, headers) {
  const accepted = acceptEncoding.split(',').map((part) => part.split(';')[0].trim());
  let body = file;
  for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
    if (accepted.includes(name) && existsSync(file + suffix) && statSync(file + suffix).size < statSync(body).size) {
      body = file + suffix;
      headers['Content-Encoding'] = name;
    }
  }
  return body;
}

export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim(),
    // Root in CI needs no sandbox; WebGL runs on the software rasteriser.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
}

// The phone of the tests: held sideways, 844x390 CSS pixels at ratio 3, touch.
export const phone = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// The site open for a test file's tests: {origin, browser}, set before the first test runs.
export function siteForTests() {
  const site = {};
  before(async () => {
    const {server, origin} = await serveSite();
    const browser = await launchChromium();
    Object.assign(site, {origin, browser, close: async () => { await browser.close(); server.close(); }});
  });
  after(async () => site.close?.());
  return site;
}
