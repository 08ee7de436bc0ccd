// The web build in a desktop browser (1280x720, a mouse, no touch): a button under the resting
// mouse is highlighted, the export says what the clipboard answered, and a paste replaces a
// refused code on the import board, where Clear empties it.
// Run by tests/web/run.sh, which builds the site first.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, serveSite} from './site.mjs';
import {dump, pixelsAt, rect, status, waitFor} from './page.mjs';

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite());
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

const textOf = async (page, name) => (await dump(page, name))[0].components.Text.text;
const kCopied = 'Copied to the clipboard.', kNotCopied = 'Not copied: the clipboard refused. Write the code down.';
const copyAnswered = async (page) => [kCopied, kNotCopied].includes(await textOf(page, 'ProgressMessage'));

async function click(page, name) {
  const r = await waitFor(page, `${name} to be shown`, () => rect(page, name));
  await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
}

async function openWithMouse(page) {
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await page.click('#start');
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
  await click(page, 'TitleNotice');
}

test('a button under the resting mouse is drawn larger, and only while the mouse rests there', async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await context.newPage();
  await openWithMouse(page);
  const r = await waitFor(page, 'the heroes button', () => rect(page, 'HeroesButton'));
  // Just past its right edge: the backdrop, until the highlight makes the button 8 % wider.
  const edge = [{x: r.x + r.width + 5, y: r.y + r.height / 2}];
  await page.mouse.move(10, 10);
  await page.waitForTimeout(200);
  const plain = await pixelsAt(page, edge);
  await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2);
  await page.waitForTimeout(200);
  assert.notDeepEqual(await pixelsAt(page, edge), plain, 'the highlighted button reaches past its edge');
  await page.mouse.move(10, 10);
  await page.waitForTimeout(200);
  assert.deepEqual(await pixelsAt(page, edge), plain);
  await context.close();
});

test('the export says whether the clipboard took the code, and a paste replaces a refused one', async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => localStorage.setItem('korvane/coin', '777'));
  await openWithMouse(page);
  await click(page, 'CreditsButton');
  await click(page, 'ExportProgressButton');
  await waitFor(page, 'the clipboard\'s answer', () => copyAnswered(page));
  assert.equal(await textOf(page, 'ProgressMessage'), kCopied);
  const code = await textOf(page, 'ProgressCode');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code);

  // A wrong code through the page's prompt is refused; Paste puts the clipboard's in its place.
  await click(page, 'ProgressClose');
  page.once('dialog', (d) => d.accept('1307N-NB0TB'));
  await click(page, 'ImportProgressButton');
  await waitFor(page, 'the refusal', async () => (await textOf(page, 'ProgressMessage')) === 'This code cannot be used:');
  await click(page, 'ProgressPaste');
  await waitFor(page, 'the paste', async () => (await textOf(page, 'ProgressCode')) === code);
  await click(page, 'ProgressClear');
  await waitFor(page, 'the field to empty', async () => (await textOf(page, 'ProgressCode')) === '_');
  assert.equal(await textOf(page, 'ProgressMessage'), 'Type or paste a progress code,');
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane/coin')), '777', 'nothing imported');

  // A clipboard that refuses is told as refused.
  await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new Error('refused')); });
  await click(page, 'ProgressClose');
  await click(page, 'ExportProgressButton');
  await waitFor(page, 'the clipboard\'s answer', () => copyAnswered(page));
  assert.equal(await textOf(page, 'ProgressMessage'), kNotCopied);
  assert.deepEqual(errors, []);
  await context.close();
});
