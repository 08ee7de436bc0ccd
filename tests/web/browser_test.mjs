// The browser test: the web build in Debian's chromium, headless, as a phone held sideways
// (844x390, touch, mobile). It plays from the first tap into a battle with touch alone, deploys
// a unit by dragging its icon with touch events, and checks the saved progress after a reload.
// Run by tests/web/run.sh, which builds the site first.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {siteForTests} from './site.mjs';

const site = siteForTests();

// The page's own status queries (window.korvane).
const status = (page) => page.evaluate(() => window.korvane.status());
const dump = (page, filter) => page.evaluate((f) => window.korvane.dump(f), filter);
const rect = (page, name) => page.evaluate((n) => window.korvane.rect(n), name);

async function waitFor(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; status ${JSON.stringify(await status(page))}`);
    await page.waitForTimeout(50);
  }
}

async function tapElement(page, name) {
  const r = await waitFor(page, `${name} to be shown`, () => rect(page, name));
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// A finger held down on `from`, moved in steps and lifted on `to`, as touch events.
async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y, id: 1}] : []});
  await touch('touchStart', from);
  for (let i = 1; i <= steps; ++i) {
    await touch('touchMove', {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps});
    await page.waitForTimeout(20);
  }
  await touch('touchEnd');
  await cdp.detach();
}

async function openAndStart(page) {
  await page.goto(site.origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  const start = await page.$('#start');
  const box = await start.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
}

async function intoFirstBattle(page) {
  await tapElement(page, 'TitleNotice');
  await tapElement(page, 'PlayButton');
  await tapElement(page, 'Marker0');
  await tapElement(page, 'BattleButton');
  await waitFor(page, 'the battle', async () => (await status(page)).scene === 'Battle');
}

const unitsInBattle = async (page) => (await dump(page, 'GameManager'))[0].behaviours.GameManager.unitInBattle;

// Distinct colours in a screenshot of the canvas, read back through the page's own decoder.
async function coloursShown(page) {
  const png = (await page.locator('#canvas').screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png);
}

test('a phone plays from the first tap into a battle with touch, and keeps its progress', async (t) => {
  const context = await site.browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));

  await t.test('the first tap unlocks the sound and starts the menu at the phone\'s shape', async () => {
    await openAndStart(page);
    assert.equal(await page.evaluate(() => Module.korvaneAudioContext.state), 'running');
    const s = await status(page);
    assert.deepEqual(s.screen, [1558, 720], 'a 844x390 screen is the reference screen widened');
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [1688, 780], 'the canvas draws at the device pixel ratio');
  });

  await t.test('taps lead through the menu into a battle, whose tutorial closes', async () => {
    await intoFirstBattle(page);
    await tapElement(page, 'TutorialNext');
    await tapElement(page, 'TutorialSkip');
    await waitFor(page, 'the tutorial to close', async () => !(await rect(page, 'TutorialSkip')));
    assert.equal(await page.evaluate(() => localStorage.getItem('korvane/Tutorial')), '1', 'written at once');
  });

  await t.test('an icon dragged onto the field with a finger deploys a unit', async () => {
    assert.equal(await unitsInBattle(page), 0);
    // Units are deployed once the countdown before the first wave is over.
    await waitFor(page, 'the countdown to end', async () => !(await dump(page, 'countDownDisc'))[0].activeInHierarchy);
    const icon = await rect(page, 'slot3');
    const canvas = await page.locator('#canvas').boundingBox();
    await touchDrag(page, {x: icon.x + icon.width / 2, y: icon.y + icon.height / 2},
                    {x: canvas.width * 0.5, y: canvas.height * 0.5});
    await waitFor(page, 'the unit to be deployed', async () => (await unitsInBattle(page)) === 1, 5);
  });

  await t.test('the canvas shows the battle', async () => {
    assert.ok(await coloursShown(page) > 50, 'a drawn battle has many colours');
  });

  await t.test('a reload keeps the progress, and a damaged entry is kept aside once', async () => {
    await page.evaluate(() => localStorage.setItem('korvane/coin', 'twelve'));
    await openAndStart(page);
    const keys = await page.evaluate(() => Object.keys(localStorage).sort());
    assert.ok(!keys.includes('korvane/coin'), 'the damaged entry moves');
    const aside = keys.filter((k) => k.startsWith('korvane-damaged/coin/'));
    assert.equal(aside.length, 1);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), 'twelve');
    const log = (await status(page)).log.filter((line) => line.includes('korvane/coin'));
    assert.equal(log.length, 1, log.join('\n'));
    await intoFirstBattle(page);
    await page.waitForTimeout(300);
    assert.equal(await rect(page, 'TutorialNext'), null, 'the tutorial was seen before the reload');
  });

  assert.deepEqual(errors, []);
  await context.close();
});

test('held upright, a phone is asked to turn and the game waits', async () => {
  const context = await site.browser.newContext({viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  await page.goto(site.origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  assert.ok(await page.isVisible('#turn'));
  assert.equal(await page.evaluate(() => Module.korvaneCovered()), true);
  await context.close();
});
