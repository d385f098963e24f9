// The end-to-end cases of tests/e2e/cases/ that the command line can express, as the page is
// given them: the table's bytes under its name and the options of the dialogue's answers.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repository, nativeProgram } from './browser.mjs';

export const casesDirectory = path.join(repository, 'tests', 'e2e', 'cases');

// The first value of a free-form answer: the text up to a blank, a comma or a slash.
function firstItem(line) {
  return line.replace(/^[ \t]+/, '').split(/[ \t,\/]/)[0];
}

const wholeNumber = /^[+-]?\d+$/;
const plainReal = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// The case's answers as options of window.ringfold.convert, or null when the command line
// cannot express them (an answer missing, empty or in a form the command line does not take,
// a table that is no regular file in the case's folder).
export function caseOptions(folder, work) {
  const answers = fs.readFileSync(path.join(folder, 'answers'), 'latin1').split('\n');
  if (answers.length < 6) return null;  // five answers, each ended by a line feed
  const field = answers[0].replace(/\r$/, '').slice(0, 50).padEnd(50, ' ');
  const name = field.trim();
  const blank = field.indexOf(' ');
  const dialogueOutput = (field.slice(0, blank < 0 ? 50 : blank) + '_dec').slice(0, 50);
  const columns = firstItem(answers[1]);
  const pad = firstItem(answers[2]);
  const format = firstItem(answers[3]);
  const factor = firstItem(answers[4]);
  if (!wholeNumber.test(columns) || !plainReal.test(pad) || !plainReal.test(factor)) return null;
  if (format !== '1' && format !== '2') return null;
  if (name === '' || name.startsWith('/') || name.split('/').includes('..')) return null;
  const tablePath = path.join(work, name);
  if (!fs.existsSync(tablePath) || !fs.statSync(tablePath).isFile()) return null;
  const stdout = fs.readFileSync(path.join(folder, 'expected', 'stdout'), 'latin1');
  let shift = false;
  if (stdout.includes('There appears to be some negative values')) {
    if (answers.length < 7) return null;
    shift = /^\.?[tT]/.test(firstItem(answers[5]));
  }
  return {
    // The name in the bytes of the answers (UTF-8), as the page gives a chosen file's name.
    name: Buffer.from(name, 'latin1').toString('utf8'),
    format: format === '2' ? 'crn' : 'rwl',
    pad,
    columns,
    scale: Number(factor) > 1 ? factor : '1',
    shift,
    bytes: fs.readFileSync(tablePath),
    dialogueOutput: Buffer.from(dialogueOutput, 'latin1').toString('utf8'),
    // The dialogue wrote its decadal file: the case's expected bytes are the page's too.
    converted: fs.readFileSync(path.join(folder, 'expected', 'status'), 'latin1') === '0\n' &&
      stdout.includes(' Normal Termination of Program'),
  };
}

// A case's folder laid out as its runner lays it: files/ copied, setup.sh run there.
export function layOut(folder) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ringfold-web-case-'));
  const files = path.join(folder, 'files');
  if (fs.existsSync(files)) fs.cpSync(files, work, { recursive: true });
  const setup = path.join(folder, 'setup.sh');
  if (fs.existsSync(setup)) {
    const run = spawnSync('bash', [setup], { cwd: work });
    if (run.status !== 0) throw new Error(`${setup} failed: ${run.stderr}`);
  }
  return work;
}

// The header file of options.header beside the table, as the page writes it: one `key: value`
// line (CR LF) for each field, in the order given, a line feed within a key or value as a CR.
export const headerFileName = 'header.txt';

export function headerFileText(header) {
  const oneLine = (text) => text.replace(/\n/g, '\r');
  return Object.entries(header).map(([key, value]) => `${oneLine(key)}: ${oneLine(value)}\r\n`).join('');
}

export function convertArguments(options, toStandardOutput) {
  const args = ['-f', options.format, '-p', options.pad];
  if (options.columns !== undefined && options.columns !== null) args.push('-c', String(options.columns));
  args.push('-s', options.scale);
  if (options.shift) args.push('--shift');
  if (options.precision !== undefined && options.precision !== null) args.push('--precision', options.precision);
  if (options.depth) args.push('--depth');
  if (options.header) args.push('--header', headerFileName);
  if (toStandardOutput) args.push('-o', '-');
  args.push(options.name);
  return args;
}

// The native command line on a file NAME holding `bytes`, alone in a fresh folder: the status,
// the error stream and standard output of `ringfold ARGS -o - NAME`, and the error stream of
// the same run without `-o -`; with options.header, the header file beside it.
export function runNative(options, bytes) {
  const environment = { ...process.env };
  delete environment.RINGFOLD_THREADS;
  const runIn = (args) => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ringfold-web-native-'));
    try {
      const slash = options.name.lastIndexOf('/');
      if (slash > 0) fs.mkdirSync(path.join(work, options.name.slice(0, slash)), { recursive: true });
      if (options.name !== '') fs.writeFileSync(path.join(work, options.name), bytes);
      if (options.header) fs.writeFileSync(path.join(work, headerFileName), headerFileText(options.header));
      const run = spawnSync(nativeProgram, args, { cwd: work, env: environment, maxBuffer: 1 << 28 });
      if (run.error) throw run.error;
      return run;
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  };
  const piped = runIn(convertArguments(options, true));
  const filed = runIn(convertArguments(options, false));
  return {
    status: piped.status,
    output: piped.stdout,
    statusWithFile: filed.status,
    report: filed.stderr.toString('utf8').replace(/\n$/, ''),
  };
}
