// What the browser tests share: the built site served on a free local port and Debian's
// chromium, headless, to open it. KORVANE_WEB_SITE may name another site folder.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {extname, join, resolve} from 'node:path';
import assert from 'node:assert/strict';
import {after, before} from 'node:test';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tools/web-test/package.json'));
const {chromium} = require('playwright-core');

const site = resolve(process.env.KORVANE_WEB_SITE || join(here, '../../build/web/site'));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream'};

// The site open for a test file's tests: {origin, browser}, set before the first test runs.
export function siteForTests() {
  const site = {};
  before(async () => Object.assign(site, await openSite()));
  after(async () => site.close?.());
  return site;
}

// {origin, browser, close()}
async function openSite() {
  assert.ok(existsSync(join(site, 'index.html')), `no web build in ${site}`);
  const server = createServer((request, response) => {
    const file = join(site, new URL(request.url, 'http://x').pathname.replace(/\/$/, '/index.html'));
    if (!file.startsWith(site) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim(),
    // Root in CI needs no sandbox; WebGL runs on the software rasteriser.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    browser,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
