// The browser row of the benchmark: a table converted through window.ringfold.convert in
// ringfold.html (headless chromium, puppeteer-core of tests/web) against the native program on
// one thread, run by run side by side; the peak of the page's WebAssembly memory.
//   node bench/browser_run.mjs --bin build/default/ringfold --page build/web/ringfold.html \
//        --runs 7 TABLE:FORMAT...
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, openPage } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
let bin = 'build/default/ringfold';
let runs = 7;
const inputs = [];
for (let k = 0; k < args.length; ++k) {
  if (args[k] === '--bin') bin = args[++k];
  else if (args[k] === '--runs') runs = Number(args[++k]);
  else inputs.push(args[k]);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const md5 = (bytes) => crypto.createHash('md5').update(bytes).digest('hex');

function nativeRun(table, format, work) {
  const output = path.join(work, 'out_dec');
  const started = process.hrtime.bigint();
  const run = spawnSync(bin, ['-f', format, '-p', '-99.999', '-s', '1', '-o', output, table], {
    env: { ...process.env, RINGFOLD_THREADS: '1' },
  });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (run.status !== 0) throw new Error(`native run failed: ${run.stderr}`);
  return { seconds, bytes: fs.readFileSync(output) };
}

const browser = await launchBrowser();
let failed = false;
try {
  const { page } = await openPage(browser);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ringfold-bench-browser-'));
  for (const input of inputs) {
    const [table, format = 'rwl'] = input.split(':');
    const bytes = fs.readFileSync(table);
    // The table handed to the page once; each run converts it as convert() is called.
    await page.evaluate(async (base64) => {
      window.benchTable = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    }, bytes.toString('base64'));
    const convertInPage = (name) => page.evaluate(async (name, format) => {
      const started = performance.now();
      const result = await window.ringfold.convert(window.benchTable, { name, format });
      const seconds = (performance.now() - started) / 1000;
      const digest = result.output ? Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', result.output)))
        .map((b) => b.toString(16).padStart(2, '0')).join('') : null;
      return { seconds, status: result.status, size: result.output ? result.output.length : 0, digest };
    }, name, format);
    const name = path.basename(table);
    await convertInPage(name);  // warm-up
    nativeRun(table, format, work);
    const page_ = [];
    const native = [];
    let last = null;
    let nativeBytes = null;
    for (let r = 0; r < runs; ++r) {
      last = await convertInPage(name);
      page_.push(last.seconds);
      const n = nativeRun(table, format, work);
      native.push(n.seconds);
      nativeBytes = n.bytes;
    }
    const nativeDigest = crypto.createHash('sha256').update(nativeBytes).digest('hex');
    const same = last.status === 0 && last.digest === nativeDigest;
    const peak = await page.evaluate(() => window.ringfold.peakMemoryBytes());
    const ratio = median(page_) / median(native);
    console.log(`${name} ${format}: browser ${median(page_).toFixed(3)} s ` +
      `(${Math.min(...page_).toFixed(3)}-${Math.max(...page_).toFixed(3)}), native 1 thread ` +
      `${median(native).toFixed(3)} s (${Math.min(...native).toFixed(3)}-${Math.max(...native).toFixed(3)}), ` +
      `ratio ${ratio.toFixed(2)}, peak WebAssembly memory ${(peak / 1048576).toFixed(1)} MiB, ` +
      `output ${last.size} bytes md5 ${md5(nativeBytes)} ${same ? 'same as native' : 'DIFFERS FROM NATIVE'}`);
    if (!same) failed = true;
    console.log(`  target: browser at most 3x native one thread: ${ratio <= 3 ? 'met' : 'MISSED'}; ` +
      `peak at most 256 MiB: ${peak <= 256 * 1048576 ? 'met' : 'MISSED'}`);
  }
  fs.rmSync(work, { recursive: true, force: true });
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
