// The page and the game speak the player's language: the browser's first language the game
// speaks, else English; a language chosen in the game (the store's "language") outranks it.
// Run by tests/web/run.sh, which builds the site first.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, phone, serveSite} from './site.mjs';
import {dump, openAndStart} from './page.mjs';

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite());
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function opened(locale, stored) {
  const context = await browser.newContext({...phone, locale});
  const page = await context.newPage();
  await page.addInitScript((language) => {
    localStorage.setItem('korvane/Tutorial', '1');
    if (language) localStorage.setItem('korvane/language', language);
  }, stored);
  await openAndStart(page, origin);
  return {context, page};
}

test('the page and the game follow the browser, the player\'s choice over it', async () => {
  const cases = [
    {locale: 'de-DE', stored: null, lang: 'de', play: 'Tippen zum Starten', caption: 'Spielen'},
    {locale: 'ja-JP', stored: null, lang: 'en', play: 'Tap to start', caption: 'Play'},
    {locale: 'de-DE', stored: '9', lang: 'ru', play: 'Коснитесь, чтобы начать', caption: 'Играть'},
  ];
  for (const c of cases) {
    const {context, page} = await opened(c.locale, c.stored);
    assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang, c.locale);
    assert.equal(await page.textContent('#play'), c.play, c.locale);
    const [button] = await dump(page, 'PlayButton');
    assert.ok(button, 'the menu is built');
    const [caption] = (await dump(page, 'Caption')).filter((o) => o.parent === 'PlayButton');
    assert.equal(caption.components.Text.text, c.caption, c.locale);
    await context.close();
  }
});
