// The main path of play in Firefox ESR and in WebKit (engines.mjs), as in chromium: the start
// cover, taps through the menu into a battle, a drag that deploys a unit, the progress kept
// after a reload, and a reload with the server gone, served by the service worker. An engine
// that is not installed is skipped with a note (scripts/install-web-deps.sh installs both).
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {ensureDisplay, firefoxPath, openFirefox, openWebKit, webkitPaths} from './engines.mjs';
import {serveSite} from './site.mjs';

let stopDisplay;
before(async () => {
  stopDisplay = await ensureDisplay();
});
after(() => stopDisplay?.());

const viewport = {width: 844, height: 390};
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function waitFor(b, what, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check().catch(() => null);
    if (value) return value;
    if (Date.now() > end) {
      const now = await b.run(() => window.korvane?.status()).catch(() => null);
      assert.fail(`${b.name}: timed out waiting for ${what}; status ${JSON.stringify(now)}`);
    }
    await pause(100);
  }
}

const scene = (b) => b.run(() => window.korvane?.status().scene);
const rectOf = (b, name) => b.run((n) => window.korvane?.rect(n), name);
const centre = (r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2});
const stored = (b, key) => b.run((k) => localStorage.getItem(k), key);
const fighters = (b) => b.run(() => window.korvane.dump('GameManager')[0].behaviours.GameManager.unitInBattle);

async function tapElement(b, name) {
  await b.tap(centre(await waitFor(b, `${name} to be shown`, () => rectOf(b, name))));
}

async function start(b) {
  const cover = await waitFor(b, '"Tap to start"', () => b.run(() => {
    const e = document.querySelector('#start.ready');
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  }), 60);
  await b.tap(centre(cover));
  await waitFor(b, 'the menu', async () => (await scene(b)) === 'Menu');
}

for (const [engine, present, open] of [['Firefox ESR', firefoxPath, openFirefox], ['WebKit', webkitPaths, openWebKit]]) {
  test(`${engine} plays into a battle, deploys, keeps its progress and starts offline`, {skip: !present() && `${engine} is not installed`}, async (t) => {
    const site = await serveSite();
    const b = await open(viewport);
    try {
      await b.goto(site.origin + '/');
      await start(b);
      // The first tap asks for the sound; an engine with no sound device here (Firefox on a
      // machine without one) keeps it suspended, and the game plays on in silence.
      t.diagnostic(`${engine}: the sound after the first tap is ${await b.run(() => Module.korvaneAudioContext?.state)}`);

      await tapElement(b, 'TitleNotice');
      await tapElement(b, 'PlayButton');
      await tapElement(b, 'Marker0');
      await tapElement(b, 'BattleButton');
      await waitFor(b, 'the battle', async () => (await scene(b)) === 'Battle');
      await tapElement(b, 'TutorialNext');
      await tapElement(b, 'TutorialSkip');
      await waitFor(b, 'the tutorial kept as seen', async () => (await stored(b, 'korvane/Tutorial')) === '1');

      await waitFor(b, 'the countdown to end', () => b.run(() => !window.korvane.dump('countDownDisc')[0].activeInHierarchy));
      const canvas = await b.run(() => {
        const r = document.querySelector('#canvas').getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
      });
      // What the engine makes of a finger: touch events, or the mouse events of a desktop.
      await b.run(() => {
        window.seen = {touch: 0, mouse: 0};
        addEventListener('touchstart', () => ++window.seen.touch, true);
        addEventListener('mousedown', () => ++window.seen.mouse, true);
      });
      await b.drag(centre(await rectOf(b, 'slot3')), centre(canvas));
      await waitFor(b, 'the unit deployed by a drag', async () => (await fighters(b)) === 1, 10);
      const seen = await b.run(() => window.seen);
      assert.ok(seen.touch + seen.mouse > 0, 'the drag reached the page');
      t.diagnostic(`${engine}: the finger arrived as ${seen.touch ? 'touch' : 'mouse'} events`);

      await b.run(() => navigator.serviceWorker.ready.then(() => true));
      await b.reload();
      await start(b);
      assert.equal(await stored(b, 'korvane/Tutorial'), '1', 'kept across the reload');
      await waitFor(b, 'the page under its service worker', () => b.run(() => navigator.serviceWorker.controller !== null));

      site.server.close();
      site.server.closeAllConnections();
      await b.reload();
      await start(b);
    } finally {
      await b.close();
      site.server.close();
    }
  });
}
