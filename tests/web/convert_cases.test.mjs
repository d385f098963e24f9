// window.ringfold.convert against the command line: every end-to-end case that the command line
// can express, and the command line's own options, give the native program's status, report
// line and decadal bytes; the cases that the dialogue converts give their expected file too.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './browser.mjs';
import { casesDirectory, caseOptions, layOut, runNative } from './cases.mjs';

let browser;
let page;
let problems;

before(async () => {
  browser = await launchBrowser();
  ({ page, problems } = await openPage(browser));
});

after(async () => {
  if (browser) await browser.close();
});

// The page's convert() on `bytes`, its output back as a Buffer.
async function pageConvert(bytes, options) {
  const result = await page.evaluate(async (base64, given) => {
    const table = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const { status, report, output } = await window.ringfold.convert(table, given);
    let text = null;
    if (output) {
      let binary = '';
      for (let k = 0; k < output.length; k += 0x8000) {
        binary += String.fromCharCode.apply(null, output.subarray(k, k + 0x8000));
      }
      text = btoa(binary);
    }
    return { status, report, output: text, isBytes: output === null || output instanceof Uint8Array };
  }, Buffer.from(bytes).toString('base64'), options);
  assert.ok(result.isBytes, 'output is a Uint8Array or null');
  return { ...result, output: result.output === null ? null : Buffer.from(result.output, 'base64') };
}

function checkAgainstNative(got, native, label) {
  assert.equal(got.status, native.status, `${label}: status (${got.report})`);
  assert.equal(native.statusWithFile, native.status, `${label}: the native runs agree`);
  assert.equal(got.report, native.report, `${label}: report`);
  if (native.status === 0) {
    assert.ok(got.output !== null, `${label}: output`);
    assert.ok(got.output.equals(native.output), `${label}: ${got.output.length} bytes against ${native.output.length}`);
  } else {
    assert.equal(got.output, null, `${label}: no output`);
  }
}

const caseNames = fs.readdirSync(casesDirectory).sort();

describe('the end-to-end cases through window.ringfold.convert', () => {
  let expressed = 0;
  let convertedByTheDialogue = 0;
  for (const caseName of caseNames) {
    test(caseName, async (t) => {
      const folder = path.join(casesDirectory, caseName);
      const work = layOut(folder);
      try {
        const options = caseOptions(folder, work);
        if (options === null) {
          t.skip('not expressible on the command line');
          return;
        }
        ++expressed;
        const { bytes, dialogueOutput, converted, ...given } = options;
        const got = await pageConvert(bytes, given);
        checkAgainstNative(got, runNative(given, bytes), caseName);
        if (converted) {
          ++convertedByTheDialogue;
          const expected = fs.readFileSync(path.join(folder, 'expected', 'files', dialogueOutput));
          assert.equal(got.status, 0);
          assert.ok(got.output.equals(expected), `${caseName}: the expected ${dialogueOutput}`);
        }
      } finally {
        fs.rmSync(work, { recursive: true, force: true });
      }
    });
  }
  test('most cases are expressed', () => {
    assert.ok(expressed >= 50, `${expressed} cases expressed`);
    assert.ok(convertedByTheDialogue >= 30, `${convertedByTheDialogue} converted by the dialogue`);
  });
});

// What only the command line's options say: usage errors, a column count given, the factor,
// the shift, names the command line takes as they are.
const site = 'Year\tTur\tTOR\tFOR\n1967\t28.1089\t25.5282\t26.6594\n1968\t27.2963\t25.5974\t27.4541\n' +
  '1969\t27.2225\t25.8224\t-99.999\n1970\t25.1304\t26.0203\t-99.999\n1971\t27.5496\t-99.999\t-99.999\n';
const negative = 'Year\tA\n2000\t-1.5\n2001\t2\n';
const index = 'Year\tI1\tI2\n1990\t0.95\t1.2\n1991\t1.05\t-99.999\n1992\t0.99\t0.87\n';
const base = { name: 'site.txt', format: 'rwl', pad: '-99.999', columns: null, scale: '1', shift: false };
const optionCases = [
  ['increment records', site, {}],
  ['index records', index, { format: 'crn' }],
  ['format as a number', index, { format: '2' }],
  ['a column count given', site, { columns: '4' }],
  ['a column count too small', site, { columns: '3' }],
  ['a column count beyond the limit', site, { columns: '501' }],
  ['a factor', site, { scale: '0.5' }],
  ['a factor with an exponent', index, { format: 'crn', scale: '1e0' }],
  ['negative values kept', negative, { name: 'n.txt' }],
  ['negative values shifted', negative, { name: 'n.txt', shift: true }],
  ['another pad value', 'Year\tA\n2000\t1\n2001\t-1\n', { pad: '-1' }],
  ['a name with blanks and letters beyond ASCII', site, { name: 'my mässig data.txt' }],
  ['a name in a folder', site, { name: 'data/site.txt' }],
  ['a usage error: the format', site, { format: 'xyz' }],
  ['a usage error: the pad value', site, { pad: 'abc' }],
  ['a usage error: the factor', site, { scale: '0' }],
  ['a usage error: the column count', site, { columns: 'four' }],
  ['a refusal', 'Year\tA\tB\n1990\t1\t2\n1991\t1\t2\n1993\t1\t2\n', { name: 'gaps.txt' }],
  ['an empty table', '', { name: 'empty.txt' }],
];

describe('the command line options through window.ringfold.convert', () => {
  for (const [label, table, changes] of optionCases) {
    test(label, async () => {
      const options = { ...base, ...changes };
      const bytes = Buffer.from(table, 'utf8');
      checkAgainstNative(await pageConvert(bytes, options), runNative(options, bytes), label);
    });
  }

  test('inspect() counts the titles and tells negative values', async () => {
    const found = await page.evaluate(async (tables) => {
      const encode = (text) => new TextEncoder().encode(text);
      return Promise.all([
        window.ringfold.inspect(encode(tables[0]), { name: 'site.txt' }),
        window.ringfold.inspect(encode(tables[1]), { name: 'n.txt' }),
        window.ringfold.inspect(encode(tables[2]), { name: 'n.txt', pad: '-1.5' }),
      ]);
    }, [site, negative, negative]);
    assert.equal(found[0].columns, 4);
    assert.deepEqual(found[0].titles, ['Year', 'Tur', 'TOR', 'FOR']);
    assert.equal(found[0].negativeValues, false);
    assert.deepEqual(found[0].series.map((s) => [s.title, s.first, s.last]),
      [['Tur', 1967, 1971], ['TOR', 1967, 1970], ['FOR', 1967, 1968]]);
    assert.equal(found[1].negativeValues, true);
    assert.equal(found[2].negativeValues, false, 'the pad value is no value');
  });

  test('the page met no error and fetched nothing', () => {
    assert.deepEqual(problems, []);
  });
});
