// The page for every player: axe-core finds no serious or critical fault on any of its screens
// (loading, "Tap to start", a failed download, another tab, the menu, a battle), the start is a
// real button that Enter starts, and the live region says where the player is.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import {launchChromium, phone, serveSite} from './site.mjs';
import {intoFirstBattle, status, waitFor} from './page.mjs';

const here = new URL('.', import.meta.url).pathname;
const axeScript = createRequire(join(here, '../../tools/web-test/package.json')).resolve('axe-core/axe.min.js');

let browser;
before(async () => {
  browser = await launchChromium();
});
after(() => browser?.close());

// Every rule of WCAG 2.1 A and AA and axe's best practices; the faults a player meets.
async function faults(page) {
  await page.addScriptTag({path: axeScript});
  const result = await page.evaluate(() => window.axe.run(document, {runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice']}));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}

async function withPage(route, body, options = phone) {
  const site = await serveSite(route);
  const context = await browser.newContext(options);
  try {
    await body(await context.newPage(), site.origin, context);
  } finally {
    await context.close();
    site.server.close();
  }
}

const announced = (page) => page.textContent('#announce');

test('no screen of the page has a serious or critical fault', async (t) => {
  await t.test('loading', () => withPage((path) => path === '/index.wasm', async (page, origin) => {
    await page.goto(origin + '/', {waitUntil: 'commit'});
    await page.waitForSelector('#start-text', {state: 'visible'});
    assert.deepEqual(await faults(page), []);
  }));
  await t.test('a failed download', () => withPage((path, response) => path === '/index.data' && (response.writeHead(404).end(), true), async (page, origin) => {
    await page.goto(origin + '/', {waitUntil: 'commit'});
    await page.waitForSelector('#retry', {state: 'visible', timeout: 15000});
    assert.equal(await page.evaluate(() => document.activeElement.id), 'retry', 'the keyboard is on Retry');
    assert.deepEqual(await faults(page), []);
  }));
  await t.test('"Tap to start", the menu and a battle, and another tab', () => withPage(undefined, async (page, origin, context) => {
    await page.goto(origin + '/');
    await page.waitForSelector('#start.ready', {timeout: 30000});
    assert.deepEqual(await faults(page), []);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'play', 'the keyboard is on the start');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
    await waitFor(page, 'the scene told', async () => (await announced(page)) === 'Menu');
    assert.deepEqual(await faults(page), []);

    await intoFirstBattle(page);
    await waitFor(page, 'the battle told', async () => (await announced(page)) === 'Battle');
    assert.deepEqual(await faults(page), []);

    const second = await context.newPage();
    await second.goto(origin + '/');
    await second.waitForSelector('#other-tab', {state: 'visible', timeout: 30000});
    assert.deepEqual(await faults(second), []);
  }));
});

test('Space starts the game as a tap does, on the desktop too', () => withPage(undefined, async (page, origin) => {
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await page.keyboard.press('Space');
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
}, {viewport: {width: 1280, height: 720}}));
