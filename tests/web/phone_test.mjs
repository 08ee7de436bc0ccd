// The web build as a phone lives with it: start-up figures, downloads that fail, a lost WebGL
// context, the page going out of view, the app's manifest and icons, and a second visit
// offline. Run by tests/web/run.sh, which builds the site first.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, phone, serveSite, siteFolder} from './site.mjs';
import {coloursShown, intoFirstBattle, openAndStart, pixelsAt, rect, status, tapElement, waitFor} from './page.mjs';

let browser;
before(async () => { browser = await launchChromium(); });
after(async () => { await browser?.close(); });

// A site served for one test, with `route` answering some requests itself.
async function withSite(route, body) {
  const site = await serveSite(route);
  try {
    return await body(site);
  } finally {
    site.server.close();
  }
}

async function phonePage(options = {}) {
  const context = await browser.newContext({...phone, ...options});
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  return {context, page, problems};
}

test('start-up on a phone, at full speed and with the CPU slowed 4x', async (t) => {
  await withSite(undefined, async ({origin, served}) => {
    for (const rate of [1, 4]) {
      const {context, page, problems} = await phonePage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', {rate});
      const opened = Date.now();
      await page.goto(origin + '/', {waitUntil: 'commit'});
      await page.waitForSelector('#start.ready', {timeout: 60000});
      const ready = Date.now() - opened;
      const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
      t.diagnostic(`CPU ${rate}x: first paint ${Math.round(paint)} ms, "Tap to start" ${ready} ms`);
      assert.deepEqual(problems, [], 'no console error in a normal start');
      await context.close();
    }
    assert.ok(!served.includes('/favicon.ico'), 'the page names its icon, so no /favicon.ico is asked for');
  });
});

// The damaged answer the data file gets in one case: the atlas index inside it made unreadable.
function damagedData() {
  const data = readFileSync(join(siteFolder, 'index.data'));
  const loader = readFileSync(join(siteFolder, 'index.js'), 'utf8');
  const start = Number(/"?filename"?:"\/art\/atlas\.json","?start"?:(\d+)/.exec(loader)[1]);
  data.write('#', start);
  return data;
}

test('a download that fails or stalls, and a game that stops, say so and offer a retry', async (t) => {
  const cases = [
    {name: 'the wasm is missing', path: '/index.wasm', answer: (r) => r.writeHead(404).end(), shown: /could not be downloaded/},
    {name: 'the game script is missing', path: '/index.js', answer: (r) => r.writeHead(500).end(), shown: /could not be downloaded/},
    {name: 'the data is missing', path: '/index.data', answer: (r) => r.writeHead(404).end(), shown: /could not be downloaded/},
    {name: 'the wasm never arrives', path: '/index.wasm', answer: (r) => r.writeHead(200, {'Content-Type': 'application/wasm'}), shown: /stalled/},
    {name: 'the game refuses its content', path: '/index.data', answer: (r) => r.writeHead(200).end(damagedData()), shown: /^Korvane stopped: .*parse error/},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await withSite((path, response) => path === c.path && (c.answer(response), true), async ({origin}) => {
        const {context, page} = await phonePage();
        await page.goto(origin + '/', {waitUntil: 'commit'});
        await page.waitForSelector('#retry', {state: 'visible', timeout: 15000});
        assert.match(await page.textContent('#start-text'), c.shown);
        assert.equal(await page.isVisible('#start.ready'), false, 'never "Tap to start"');
        await context.close();
      });
    });
  }

  await t.test('Retry loads the page again, which starts once the files are served', async () => {
    let refuse = true;
    await withSite((path, response) => path === '/index.wasm' && refuse && (response.writeHead(404).end(), true), async ({origin}) => {
      const {context, page} = await phonePage();
      await page.goto(origin + '/');
      await page.waitForSelector('#retry', {state: 'visible', timeout: 15000});
      refuse = false;
      await page.click('#retry');
      await page.waitForSelector('#start.ready', {timeout: 30000});
      await context.close();
    });
  });

  await t.test('a wasm served under another type still starts', async () => {
    const wasm = readFileSync(join(siteFolder, 'index.wasm'));
    await withSite((path, response) => path === '/index.wasm' && (response.writeHead(200, {'Content-Type': 'application/octet-stream'}).end(wasm), true), async ({origin}) => {
      const {context, page} = await phonePage();
      await page.goto(origin + '/');
      await page.waitForSelector('#start.ready', {timeout: 30000});
      await context.close();
    });
  });
});

test('a battle on a phone: hidden or upright, it pauses; its WebGL context lost and back, it draws again', async (t) => {
  await withSite(undefined, async ({origin}) => {
    const {context, page, problems} = await phonePage();
    // A player who has seen the tutorial.
    await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
    await openAndStart(page, origin);
    await intoFirstBattle(page);

    await t.test('hidden, the battle pauses through its own pause and the sound stops', async () => {
      const setShown = (shown) => page.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', {value: s ? 'visible' : 'hidden', configurable: true});
        Object.defineProperty(document, 'hidden', {value: !s, configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      }, shown);
      await setShown(false);
      await waitFor(page, 'the sound to stop', () => page.evaluate(() => Module.korvaneAudioContext.state === 'suspended'), 5);
      const frame = (await status(page)).frame;
      await page.waitForTimeout(300);
      assert.equal((await status(page)).frame, frame, 'no frame runs while hidden');
      await setShown(true);
      await waitFor(page, 'the pause panel', () => rect(page, 'resume'), 5);
      await waitFor(page, 'the sound to play again', () => page.evaluate(() => Module.korvaneAudioContext.state === 'running'), 5);
      await tapElement(page, 'resume');
      await waitFor(page, 'the panel to close', async () => !(await rect(page, 'resume')), 5);
    });

    await t.test('held upright, the battle waits; turned back, it shows the pause panel', async () => {
      await page.setViewportSize({width: 390, height: 844});
      await waitFor(page, 'the "turn your phone" notice', () => page.isVisible('#turn'), 5);
      const frame = (await status(page)).frame;
      await page.waitForTimeout(300);
      assert.equal((await status(page)).frame, frame, 'no frame runs while upright');
      await page.setViewportSize({width: 844, height: 390});
      // Frames run again, at the page's landscape shape, so the tap lands where the panel is.
      await waitFor(page, 'frames again', async () => (await status(page)).frame > frame + 10, 5);
      assert.ok(await rect(page, 'resume'), 'the pause panel shows');
      await tapElement(page, 'resume');
      await waitFor(page, 'the panel to close', async () => !(await rect(page, 'resume')), 5);
    });

    // At ratio 3 the UI has a canvas and a context of its own; a phone loses both at once.
    await t.test('lost contexts stop the drawing; restored, every texture is made again', async () => {
      const plate = await rect(page, 'levelPlate');
      const onPlate = [{x: plate.x + plate.width * 0.08, y: plate.y + plate.height / 2}];
      const hud = await pixelsAt(page, onPlate);
      await page.evaluate(() => {
        window.korvaneLoss = ['canvas', 'ui'].map((id) => document.getElementById(id).getContext('webgl').getExtension('WEBGL_lose_context'));
        for (const loss of window.korvaneLoss) loss.loseContext();
      });
      await page.waitForTimeout(300);
      const frame = (await status(page)).frame;
      await page.waitForTimeout(300);
      assert.equal((await status(page)).frame, frame, 'the battle waits while it cannot be seen');
      await page.evaluate(() => { for (const loss of window.korvaneLoss) loss.restoreContext(); });
      await waitFor(page, 'frames again', async () => (await status(page)).frame > frame + 10, 10);
      assert.ok(await coloursShown(page) > 50, 'the battle is drawn again with its pictures');
      assert.deepEqual(await pixelsAt(page, onPlate), hud, 'and the HUD with its own');
      assert.equal((await status(page)).scene, 'Battle');
    });

    assert.deepEqual(problems, []);
    await context.close();
  });
});

test('a page that changes size fits the game again, with no black bars, and taps still land', async () => {
  await withSite(undefined, async ({origin}) => {
    const {context, page, problems} = await phonePage();
    await openAndStart(page, origin);
    // The browser's bars come back: the page is shorter and the game's screen keeps its shape.
    await page.setViewportSize({width: 844, height: 340});
    await waitFor(page, 'the drawing buffer to take the new shape', () => page.evaluate(() =>
      Module.canvas.clientHeight === 340 && Math.abs(Module.canvas.width / Module.canvas.height - 844 / 340) < 0.01));
    const edges = await pixelsAt(page, [{x: 1, y: 170}, {x: 842, y: 170}]);
    for (const colour of edges) assert.notDeepEqual(colour, [0, 0, 0], 'the sides are the page\'s colour, not black');
    await tapElement(page, 'TitleNotice');
    await tapElement(page, 'PlayButton');
    await waitFor(page, 'the map', () => rect(page, 'Marker0'));
    assert.deepEqual(problems, []);
    await context.close();
  });
});

test('installable: the manifest, its icons and the favicon load', async () => {
  await withSite(undefined, async ({origin}) => {
    const {context, page} = await phonePage();
    await page.goto(origin + '/');
    const found = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const sizes = async (href) => {
        const image = await createImageBitmap(await (await fetch(new URL(href, location.href))).blob());
        return `${image.width}x${image.height}`;
      };
      const icons = await Promise.all(manifest.icons.map(async (i) => ({...i, loaded: await sizes(i.src)})));
      const shots = await Promise.all(manifest.screenshots.map(async (s) => ({...s, loaded: await sizes(s.src)})));
      return {manifest, icons, shots, favicon: await sizes(document.querySelector('link[rel=icon]').href)};
    });
    const {manifest, icons, shots} = found;
    assert.equal(manifest.name, 'Korvane');
    assert.equal(manifest.short_name, 'Korvane');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.ok(manifest.theme_color && manifest.background_color);
    assert.ok(manifest.id && manifest.lang && manifest.description.length > 40, 'what installers and stores list');
    assert.ok(manifest.categories.includes('games'));
    for (const icon of icons) assert.equal(icon.loaded, icon.sizes, icon.src);
    assert.deepEqual(icons.map((i) => `${i.sizes} ${i.purpose}`).sort(), ['192x192 any', '512x512 any', '512x512 maskable']);
    assert.equal(found.favicon, '32x32');
    for (const shot of shots) assert.equal(shot.loaded, shot.sizes, shot.src);
    assert.deepEqual(shots.map((s) => s.form_factor).sort(), ['narrow', 'wide'], 'installers show the game on both kinds of screen');
    await context.close();
  });
});

test('after a first visit, the game starts offline', async () => {
  await withSite(undefined, async ({origin}) => {
    const {context, page} = await phonePage();
    await page.goto(origin + '/');
    await page.waitForSelector('#start.ready', {timeout: 30000});
    // The worker never takes over the page it was registered from: the next load is its.
    await waitFor(page, 'the service worker to be active', () => page.evaluate(async () => (await navigator.serviceWorker.ready).active.state === 'activated'), 10);
    const caches = await page.evaluate(() => caches.keys());
    assert.equal(caches.length, 1, caches.join());
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('#start.ready', {timeout: 30000});
    await context.close();
  });
});
