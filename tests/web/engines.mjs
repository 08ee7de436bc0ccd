// The page in the other engines a player may have: Firefox ESR over WebDriver BiDi (through
// puppeteer-core) and WebKit, the engine of every iPhone browser, as Debian's MiniBrowser over
// W3C WebDriver (WebKitWebDriver). Both get the same small face, so one test plays both:
//   goto(url), run(fn, arg) (fn runs in the page and may be async), tap(p), drag(from, to),
//   reload() and close(). Taps and drags are a finger's, as on a phone.
// WebKit's WebDriver is spoken as plain HTTP requests: the test needs eight of its commands, and
// no npm client drives WebKitGTK.
import {execFileSync, spawn} from 'node:child_process';
import {existsSync} from 'node:fs';
import {createRequire} from 'node:module';
import {createServer} from 'node:net';
import {join} from 'node:path';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tools/web-test/package.json'));

const onPath = (name) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
  } catch {
    return '';
  }
};
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Where each engine is, or null (scripts/install-web-deps.sh installs both).
export function firefoxPath() {
  return onPath('firefox-esr') || onPath('firefox') || null;
}
export function webkitPaths() {
  const driver = onPath('WebKitWebDriver');
  const browser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/libexec/webkit2gtk-4.1/MiniBrowser'].find(existsSync);
  return driver && browser ? {driver, browser} : null;
}

// Both engines draw WebGL only with a display: a virtual one when there is none.
export async function ensureDisplay() {
  if (process.env.DISPLAY) return () => {};
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {stdio: ['ignore', 'pipe', 'ignore']});
  const display = await new Promise((done, fail) => {
    xvfb.stdout.once('data', (d) => done(String(d).trim()));
    xvfb.once('error', fail);
    xvfb.once('exit', (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
  process.env.DISPLAY = ':' + display;
  return () => {
    delete process.env.DISPLAY;
    xvfb.kill();
  };
}

export async function openFirefox(viewport) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath(), headless: false,
    defaultViewport: viewport,
    // WebGL on the virtual display's software driver; touch events as on a phone.
    extraPrefsFirefox: {'webgl.force-enabled': true, 'dom.w3c_touch_events.enabled': 1},
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  return {
    name: 'Firefox',
    goto: (url) => page.goto(url),
    run: (fn, arg) => page.evaluate(fn, arg),
    tap: (p) => page.touchscreen.tap(p.x, p.y),
    async drag(from, to, steps = 12) {
      await page.touchscreen.touchStart(from.x, from.y);
      for (let i = 1; i <= steps; ++i) {
        await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
        await pause(20);
      }
      await page.touchscreen.touchEnd();
    },
    reload: () => page.reload(),
    close: () => browser.close(),
  };
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const {port} = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

export async function openWebKit(viewport) {
  const {driver, browser} = webkitPaths();
  const port = await freePort();
  const process_ = spawn(driver, [`--port=${port}`], {stdio: 'ignore'});
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {method, headers: {'Content-Type': 'application/json'}, body: body && JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebKitWebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let session;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: browser, args: ['--automation']},
      }}});
    } catch (e) {
      if (tries > 50) throw e;
      await pause(100);
    }
  }
  const at = (path) => `/session/${session.sessionId}${path}`;
  await call('POST', at('/window/rect'), {width: viewport.width, height: viewport.height});
  const run = (fn, arg) => call('POST', at('/execute/async'), {
    script: `const done = arguments[1]; Promise.resolve((${fn})(arguments[0])).then(done, (e) => done({thrown: String(e)}));`,
    args: [arg ?? null],
  }).then((value) => {
    if (value && value.thrown) throw new Error(value.thrown);
    return value;
  });
  const pointer = (moves) => call('POST', at('/actions'), {actions: [{type: 'pointer', id: 'finger', parameters: {pointerType: 'touch'}, actions: moves}]});
  const to = (p, duration = 0) => ({type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y), origin: 'viewport', duration});
  return {
    name: 'WebKit',
    goto: (url) => call('POST', at('/url'), {url}),
    run,
    tap: (p) => pointer([to(p), {type: 'pointerDown', button: 0}, {type: 'pause', duration: 50}, {type: 'pointerUp', button: 0}]),
    drag: (from, target) => pointer([to(from), {type: 'pointerDown', button: 0}, {type: 'pause', duration: 100}, to(target, 300),
      {type: 'pause', duration: 100}, {type: 'pointerUp', button: 0}]),
    reload: () => call('POST', at('/refresh'), {}),
    async close() {
      await call('DELETE', at('')).catch(() => {});
      process_.kill();
    },
  };
}
