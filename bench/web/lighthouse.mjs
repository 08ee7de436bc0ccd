// Lighthouse 12.2.3's mobile preset (a mid-range phone on a slow 4G link, simulated) on the
// built site served on loopback, on Debian's chromium: the performance score and the figures
// behind it, median of three runs; then the accessibility score on the mobile and the desktop
// presets (goal 0.95 or more on both), with the audits that fail. A benchmark, not a test: the figures go in
// docs/performance.md. Run: (cd bench/web && npm ci) once, then node bench/web/lighthouse.mjs
import {execFile} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {promisify} from 'node:util';
import {serveSite} from '../../tests/web/site.mjs';

const here = new URL('.', import.meta.url).pathname;
const runs = Number(process.env.KORVANE_RUNS || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const {stdout: chromium} = await promisify(execFile)('sh', ['-c', 'command -v chromium']);

const {server, origin} = await serveSite();
async function lighthouse(category, extra = []) {
  const folder = mkdtempSync(join(tmpdir(), 'korvane-lighthouse-'));
  const report = join(folder, 'report.json');
  await promisify(execFile)(join(here, 'node_modules/.bin/lighthouse'), [
    origin + '/', `--only-categories=${category}`, '--output=json', `--output-path=${report}`, '--quiet', ...extra,
    '--chrome-flags=--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader',
  ], {env: {...process.env, CHROME_PATH: chromium.trim()}});
  const lhr = JSON.parse(readFileSync(report, 'utf8'));
  rmSync(folder, {recursive: true});
  return lhr;
}

const results = [];
for (let i = 0; i < runs; ++i) {
  const lhr = await lighthouse('performance');
  const audit = (name) => lhr.audits[name].numericValue;
  results.push({
    score: lhr.categories.performance.score,
    fcp: audit('first-contentful-paint'), lcp: audit('largest-contentful-paint'),
    tbt: audit('total-blocking-time'), si: audit('speed-index'), cls: audit('cumulative-layout-shift'),
  });
}
const access = [];
for (const [preset, extra] of [['mobile', []], ['desktop', ['--preset=desktop']]]) {
  const lhr = await lighthouse('accessibility', extra);
  const failing = Object.values(lhr.audits).filter((a) => a.score === 0).map((a) => a.id);
  access.push(`${preset} ${lhr.categories.accessibility.score.toFixed(2)}${failing.length ? ` (failing: ${failing.join(', ')})` : ''}`);
}
server.close();
const figure = (key, digits = 0) => median(results.map((r) => r[key])).toFixed(digits);
console.log(`Lighthouse 12.2.3 mobile, median of ${runs}: performance ${figure('score', 2)}, ` +
            `first contentful paint ${figure('fcp')} ms, largest contentful paint ${figure('lcp')} ms, ` +
            `total blocking time ${figure('tbt')} ms, speed index ${figure('si')} ms, layout shift ${figure('cls', 3)}`);
console.log('scores: ' + results.map((r) => r.score).join(' ') + '; total blocking times: ' +
            results.map((r) => r.tbt.toFixed(0)).join(' ') + ' ms');
console.log('accessibility: ' + access.join('; '));
