// Replays in the browser: a battle recorded by korvane-sim without a window is played back in
// the web build through the page's hook and must end on the same state hash, so the rules'
// arithmetic is the same natively and in WebAssembly. Run by tests/web/run.sh after the site is
// built; KORVANE_SIM names the korvane-sim that records (the release build's by default).
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tools/web-test/package.json'));
const {chromium} = require('playwright-core');

const site = resolve(process.env.KORVANE_WEB_SITE || join(here, '../../build/web/site'));
const sim = resolve(process.env.KORVANE_SIM || join(here, '../../build/release/src/app/korvane-sim'));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

let server, browser, origin, work;

before(async () => {
  assert.ok(existsSync(join(site, 'index.html')), `no web build in ${site}`);
  assert.ok(existsSync(sim), `no korvane-sim at ${sim}`);
  work = mkdtempSync(join(tmpdir(), 'korvane-replay-'));
  server = createServer((request, response) => {
    const file = join(site, new URL(request.url, 'http://x').pathname.replace(/\/$/, '/index.html'));
    if (!file.startsWith(site) || !existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim(),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) rmSync(work, {recursive: true, force: true});
});

// Records the battles `script` plays; the files, first battle first.
function record(name, script) {
  writeFileSync(join(work, `${name}.scn`), script);
  execFileSync(sim, ['--record', join(work, `${name}.kvr`), join(work, `${name}.scn`)], {stdio: ['ignore', 'ignore', 'pipe']});
  return join(work, `${name}.kvr`);
}

const replayHeadless = (file) => JSON.parse(execFileSync(sim, ['replay', file], {encoding: 'utf8'}));

test('a battle recorded headless ends on the same hash in the browser', async () => {
  // The whole first battle, the tutorial read and closed, then a second one broken off.
  const file = record('battle', 'scene load 1\nautoplay 300\nautoplay 15\n');
  const second = file.replace(/\.kvr$/, '-2.kvr');
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  for (const f of [file, second]) {
    const headless = replayHeadless(f);
    assert.equal(headless.same, true, JSON.stringify(headless));
    const inPage = await page.evaluate((b) => window.korvane.replay(b), readFileSync(f).toString('base64'));
    assert.equal(inPage.error, undefined, inPage.error);
    assert.equal(inPage.frames, headless.frames);
    assert.equal(inPage.won, headless.won);
    assert.equal(inPage.endHash, headless.endHash, `${f}: the browser's game went elsewhere (${JSON.stringify(inPage)})`);
    assert.equal(inPage.same, true);
  }
  assert.deepEqual(errors, []);
  await page.close();
});
