// A browser without WebGL: Chromium started with WebGL and every 3D API turned off plays on a
// 2D canvas drawn by the software rasteriser, from "Tap to start" through the menu into a drawn
// battle; a page whose canvases give no context at all says in words what is missing, with no
// retry that cannot help.
// Run by tests/web/run.sh, which builds the site first.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, phone, serveSite} from './site.mjs';
import {coloursShown, intoFirstBattle, openAndStart, status, waitFor} from './page.mjs';

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite());
  browser = await launchChromium(['--disable-webgl', '--disable-3d-apis']);
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('without WebGL the game plays on a 2D canvas, menus and battles', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
  await page.goto(origin + '/');
  assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl')), false, 'this browser offers no WebGL');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  assert.equal(await page.textContent('#play'), 'Tap to start');
  await openAndStart(page, origin);
  const menu = await status(page);
  assert.equal(menu.drawing, 'software');
  assert.ok(menu.buffer[0] >= 200 && menu.buffer[0] <= 844 * 3, `a buffer of ${menu.buffer} for a 844x390 canvas`);
  assert.ok(await coloursShown(page) > 20, 'the menu is drawn');
  await intoFirstBattle(page);
  await waitFor(page, 'a drawn battle', async () => (await coloursShown(page)) > 40);
  const frame = (await status(page)).frame;
  await waitFor(page, 'the battle to go on', async () => (await status(page)).frame > frame + 30);
  assert.deepEqual(errors, []);
  await context.close();
});

test('where no canvas gives a context, the page says what is missing and offers no retry', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; });
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await page.click('#play');
  await page.waitForSelector('#start.failed');
  const text = await page.textContent('#start-text');
  assert.match(text, /neither WebGL nor a 2D canvas/);
  assert.doesNotMatch(text, /\d{3,}/, 'no number in place of a message');
  assert.equal(await page.$('#retry'), null);
  await context.close();
});
