// The page's worker: the converter's module (written before this script into the same Blob)
// runs here, away from the page's own thread, so that a large table never freezes the page.
// Each request puts the table's bytes into the module's in-memory file system under the name
// the page gives, in a folder of its own, runs the converter on it, answers, and removes the
// folder again.
'use strict';

const corePromise = createRingfoldCore({ print() {}, printErr() {} });
let folders = 0;

// Calls `entry` of the module with the arguments `args` after the program's name, as a main()
// would be given them.
function callWithArguments(core, entry, args) {
  const all = ['ringfold', ...args];
  const texts = all.map((text) => {
    const size = core.lengthBytesUTF8(text) + 1;
    const pointer = core._malloc(size);
    core.stringToUTF8(text, pointer, size);
    return pointer;
  });
  const argv = core._malloc(4 * (all.length + 1));
  texts.forEach((pointer, k) => { core.HEAPU32[(argv >> 2) + k] = pointer; });
  core.HEAPU32[(argv >> 2) + all.length] = 0;
  try {
    return entry(all.length, argv);
  } finally {
    texts.forEach((pointer) => core._free(pointer));
    core._free(argv);
  }
}

const decoder = new TextDecoder('utf-8');

function bytesAt(core, pointer, size) {
  return core.HEAPU8.subarray(pointer, pointer + size);
}

function lastReport(core) {
  return decoder.decode(bytesAt(core, core._ringfold_page_report(), core._ringfold_page_report_size()));
}

// The name as the command line takes a table's name: without blanks before and after it.
function trimBlanks(name) {
  return name.replace(/^ +/, '').replace(/ +$/, '');
}

function removeTree(FS, path) {
  const node = FS.lstat(path);
  if (FS.isDir(node.mode)) {
    for (const entry of FS.readdir(path)) {
      if (entry !== '.' && entry !== '..') removeTree(FS, path + '/' + entry);
    }
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

// Runs `body` in a fresh folder that holds the table's bytes under `name` (its folders made
// first); a name that cannot be a file there is left to the converter to report.
function inTableFolder(core, name, bytes, body) {
  const FS = core.FS;
  const folder = '/tables/' + (++folders);
  FS.mkdirTree(folder);
  FS.chdir(folder);
  try {
    try {
      const slash = name.lastIndexOf('/');
      // mkdirTree takes an absolute path: a relative one would be made under the root.
      if (slash > 0) FS.mkdirTree(folder + '/' + name.slice(0, slash));
      FS.writeFile(name, bytes);
    } catch (error) {
      // no such file: the converter says what it finds
    }
    return body();
  } finally {
    FS.chdir('/');
    removeTree(FS, folder);
  }
}

// The name of the header file beside the table: one that is not the table's, nor a folder of
// its name.
function headerFileName(FS) {
  let name = 'header.txt';
  for (let k = 2; FS.analyzePath(name).exists; ++k) name = 'header-' + k + '.txt';
  return name;
}

// The header file that --header reads: one `key: value` line (CR LF) for every field given, in
// the order given. A line feed within a key or a value is written as a CR, which the reading
// refuses as a character that is not printable ASCII: no field spills into a line of its own.
function headerFileText(header) {
  const oneLine = (text) => text.replace(/\n/g, '\r');
  return Object.entries(header).map(([key, value]) => oneLine(key) + ': ' + oneLine(value) + '\r\n').join('');
}

function convertArguments(options, headerFile) {
  const args = ['-f', options.format, '-p', options.pad];
  if (options.columns !== undefined && options.columns !== null && options.columns !== '') {
    args.push('-c', String(options.columns));
  }
  args.push('-s', options.scale);
  if (options.shift) args.push('--shift');
  if (options.precision !== undefined && options.precision !== null) {
    args.push('--precision', options.precision);
  }
  if (options.depth) args.push('--depth');
  if (headerFile) args.push('--header', headerFile);
  args.push(options.name);
  return args;
}

function convert(core, bytes, options) {
  return inTableFolder(core, options.name, bytes, () => {
    let headerFile = null;
    if (options.header) {
      headerFile = headerFileName(core.FS);
      core.FS.writeFile(headerFile, headerFileText(options.header));
    }
    const args = convertArguments(options, headerFile);
    const status = callWithArguments(core, core._ringfold_page_convert, args) & 255;
    let report = lastReport(core);
    if (report.endsWith('\n')) report = report.slice(0, -1);
    let output = null;
    if (status === 0) {
      try {
        output = core.FS.readFile(trimBlanks(options.name) + '_dec');
      } catch (error) {
        output = null;  // --help and --version write no file
      }
    }
    return { status, report, output };
  });
}

function titleText(core, pointer) {
  let bytes = bytesAt(core, pointer, 8);
  let end = bytes.length;
  while (end > 0 && (bytes[end - 1] === 32 || bytes[end - 1] === 0)) --end;
  return decoder.decode(bytes.subarray(0, end));
}

function inspect(core, bytes, options) {
  return inTableFolder(core, options.name, bytes, () => {
    const args = ['-p', options.pad];
    if (options.columns !== undefined && options.columns !== null && options.columns !== '') {
      args.push('-c', String(options.columns));
    }
    // Depth columns are no series of their own: the plot leaves them out.
    if (options.depth) args.push('-f', options.format, '--depth');
    args.push(options.name);
    const status = callWithArguments(core, core._ringfold_page_inspect, args) & 255;
    let report = lastReport(core);
    if (report.endsWith('\n')) report = report.slice(0, -1);
    const columns = core._ringfold_page_columns();
    const titles = [];
    const kept = Math.min(columns, 500);
    for (let j = 0; j < kept; ++j) titles.push(titleText(core, core._ringfold_page_title(j)));
    const series = [];
    const count = core._ringfold_page_series_count();
    for (let k = 0; k < count; ++k) {
      const column = core._ringfold_page_series_column(k);
      series.push({
        column,
        title: titles[column],
        first: core._ringfold_page_series_first_year(k),
        last: core._ringfold_page_series_last_year(k),
      });
    }
    return {
      status,
      report,
      columns,
      titles,
      negativeValues: core._ringfold_page_negative_values() !== 0,
      series,
    };
  });
}

self.onmessage = async (event) => {
  const { id, kind, bytes, options } = event.data;
  try {
    const core = await corePromise;
    const table = bytes ? new Uint8Array(bytes) : null;
    let result;
    if (kind === 'convert') {
      self.postMessage({ id, progress: 'converting' });
      result = convert(core, table, options);
    } else if (kind === 'inspect') {
      result = inspect(core, table, options);
    } else {
      result = {};
    }
    const memoryBytes = core.HEAPU8.buffer.byteLength;
    const transfer = result.output ? [result.output.buffer] : [];
    self.postMessage({ id, result, memoryBytes }, transfer);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
