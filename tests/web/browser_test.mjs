// The browser test: the web build in Debian's chromium, headless, as a phone held sideways
// (844x390, touch, mobile). It plays from the first tap into a battle with touch alone, deploys
// a unit by dragging its icon with touch events, and checks the saved progress after a reload.
// Run by tests/web/run.sh, which builds the site first.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, serveSite} from './site.mjs';
import {coloursShown, dump, intoFirstBattle, openAndStart, rect, status, tapElement, touchDrag, unitsInBattle, waitFor} from './page.mjs';

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite());
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('a phone plays from the first tap into a battle with touch, and keeps its progress', async (t) => {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));

  await t.test('the first tap unlocks the sound and starts the menu at the phone\'s shape', async () => {
    await openAndStart(page, origin);
    assert.equal(await page.evaluate(() => Module.korvaneAudioContext.state), 'running');
    const s = await status(page);
    assert.deepEqual(s.screen, [1558, 720], 'a 844x390 screen is the reference screen widened');
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [844, 390], 'the canvas draws no finer than the half-size pictures carry');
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
    await openAndStart(page, origin);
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
  const context = await browser.newContext({viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  assert.ok(await page.isVisible('#turn'));
  assert.equal(await page.evaluate(() => Module.korvaneCovered()), true);
  await context.close();
});
