// The save and folder commands through the page's bridge, checked on the real file system: the
// bytes written, the names given, the errors, and that a failed call leaves nothing behind.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { app_test } from './lib/app.mjs';
import { REPO_ROOT } from './lib/paths.mjs';

const SHOT = readFileSync(path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png'));

// Each case saves into a folder of its own, so that "nothing else was written" can be checked.
const TEXT_SAVES = [
  { name: 'Windows line ends', filename: 'crlf', content: 'one\r\ntwo\r\n\r\n', file: 'crlf.txt' },
  {
    name: 'non-Latin letters and emoji',
    filename: 'mixed',
    content: 'Grüße — Привет 👋🏽 漢字',
    file: 'mixed.txt',
  },
  { name: 'white space at both ends', filename: 'spaced', content: '  \n\tkeep me\t\n  ', file: 'spaced.txt' },
  { name: 'empty content', filename: 'empty', content: '', file: 'empty.txt' },
  { name: 'an extension in other letter case', filename: 'Notes.TXT', content: 'n', file: 'Notes.TXT' },
  { name: 'a name ending in another extension', filename: 'report.txt.bak', content: 'r', file: 'report.txt.bak.txt' },
  { name: 'an image extension', filename: 'a.png', content: 'a', file: 'a.png.txt' },
  { name: 'an empty name', filename: '', content: 'e', file: '.txt' },
  { name: 'spaces inside the name', filename: 'my notes', content: 'm', file: 'my notes.txt' },
];

const SHOT_BASE64 = SHOT.toString('base64');
const IMAGE_SAVES = [
  { name: 'a PNG', filename: 'shot', base64: SHOT_BASE64, file: 'shot.png', bytes: SHOT },
  { name: 'an upper-case extension', filename: 'shot.PNG', base64: SHOT_BASE64, file: 'shot.PNG', bytes: SHOT },
  // The bytes are not tested to be a PNG file.
  { name: 'bytes that are no PNG', filename: 'odd', base64: 'AAEC/w==', file: 'odd.png', bytes: Buffer.from('000102ff', 'hex') },
  { name: 'empty data', filename: 'blank', base64: '', file: 'blank.png', bytes: Buffer.alloc(0) },
];

const BAD_BASE64 = [
  { name: 'a data-URL', base64: `data:image/png;base64,${SHOT_BASE64}`, error: 'Invalid symbol 58, offset 4.' },
  { name: 'missing padding', base64: 'AAEC/w', error: 'Invalid padding' },
  { name: 'a line break', base64: 'AAEC\n/w==', error: 'Invalid symbol 10, offset 4.' },
  { name: 'a lone last character', base64: 'AAECA', error: 'Invalid input length: 5' },
  { name: 'non-zero unused bits', base64: 'AAEC/x==', error: 'Invalid last symbol 120, offset 5.' },
];

// File names that would lead out of the folder or are no file name at all.
const REFUSED_NAMES = ['../escape', 'sub/inner', '/abs', '..', '.', 'nul\u0000byte'];

const files_in = (folder) => readdirSync(folder).sort();

app_test('the save and folder commands write exactly what they are given', async (app, t) => {
  const root = mkdtempSync(path.join(app.dirs.root, 'saves-'));
  let made = 0;
  const fresh = (label) => {
    made += 1;
    const folder = path.join(root, `${made}-${label.replace(/[^A-Za-z0-9]+/g, '-')}`);
    mkdirSync(folder);
    return folder;
  };

  for (const { name, filename, content, file } of TEXT_SAVES) {
    await t.test(`save_text_to_folder: ${name}`, async () => {
      const folder = fresh(`text ${name}`);
      const outcome = await app.invoke('save_text_to_folder', { folderPath: folder, filename, content });
      assert.deepEqual(outcome, { ok: true, v: null });
      assert.deepEqual(files_in(folder), [file]);
      assert.ok(readFileSync(path.join(folder, file)).equals(Buffer.from(content, 'utf8')), 'the bytes as sent');
    });
  }

  await t.test('save_text_to_folder: a trailing separator on the folder, and a second save replaces', async () => {
    const folder = fresh('text twice');
    for (const content of ['a longer first text', 'short']) {
      const args = { folderPath: `${folder}/`, filename: 'same', content };
      const outcome = await app.invoke('save_text_to_folder', args);
      assert.deepEqual(outcome, { ok: true, v: null });
    }
    assert.deepEqual(files_in(folder), ['same.txt']);
    assert.equal(readFileSync(path.join(folder, 'same.txt'), 'utf8'), 'short');
  });

  for (const { name, filename, base64, file, bytes } of IMAGE_SAVES) {
    await t.test(`save_image_to_folder: ${name}`, async () => {
      const folder = fresh(`image ${name}`);
      const args = { folderPath: folder, filename, base64Data: base64 };
      const outcome = await app.invoke('save_image_to_folder', args);
      assert.deepEqual(outcome, { ok: true, v: null });
      assert.deepEqual(files_in(folder), [file]);
      assert.ok(readFileSync(path.join(folder, file)).equals(bytes), 'the decoded bytes');
    });
  }

  for (const { name, base64, error } of BAD_BASE64) {
    await t.test(`save_image_to_folder refuses ${name} and writes nothing`, async () => {
      const folder = fresh(`bad ${name}`);
      const args = { folderPath: folder, filename: 'x', base64Data: base64 };
      const outcome = await app.invoke('save_image_to_folder', args);
      assert.deepEqual(outcome, { ok: false, e: error });
      assert.deepEqual(files_in(folder), []);
    });
  }

  await t.test('a missing folder fails the write and is not created', async () => {
    const missing = path.join(root, 'gone', 'deeper');
    const calls = [
      ['save_text_to_folder', { folderPath: missing, filename: 'n', content: 'x' }],
      ['save_image_to_folder', { folderPath: missing, filename: 'n', base64Data: 'AAEC' }],
    ];
    for (const [command, args] of calls) {
      const outcome = await app.invoke(command, args);
      assert.deepEqual(outcome, { ok: false, e: 'Write failed: No such file or directory (os error 2)' }, command);
    }
    assert.equal(existsSync(path.join(root, 'gone')), false);
  });

  // A named pipe no one reads would hold the window's thread in the open for good: the call must
  // be answered at once, the pipe left as it is, and the program go on answering.
  await t.test('a named pipe in place of the file is refused at once', async () => {
    const folder = fresh('named pipe');
    execFileSync('mkfifo', [path.join(folder, 'notes.txt'), path.join(folder, 'shot.png')]);
    const calls = [
      ['save_text_to_folder', { folderPath: folder, filename: 'notes', content: 'x' }],
      ['save_image_to_folder', { folderPath: folder, filename: 'shot', base64Data: 'AAEC' }],
    ];
    for (const [command, args] of calls) {
      const outcome = await app.invoke(command, args);
      assert.deepEqual(outcome, { ok: false, e: 'Write failed: The path names a named pipe, not a regular file' }, command);
    }
    assert.deepEqual(await app.invoke('path_exists', { path: folder }), { ok: true, v: true });
    assert.deepEqual(files_in(folder), ['notes.txt', 'shot.png']);
  });

  for (const filename of REFUSED_NAMES) {
    await t.test(`the file name ${JSON.stringify(filename)} is refused and nothing is written`, async () => {
      const folder = fresh(`refused ${filename}`);
      mkdirSync(path.join(folder, 'sub'));
      const before = files_in(root);
      for (const [command, data] of [
        ['save_text_to_folder', { content: 'x' }],
        ['save_image_to_folder', { base64Data: 'AAEC' }],
      ]) {
        const outcome = await app.invoke(command, { folderPath: folder, filename, ...data });
        assert.equal(outcome.ok, false, `${command} refuses`);
        assert.match(outcome.e, /^Write failed: \S/, command);
      }
      assert.deepEqual(files_in(folder), ['sub']);
      assert.deepEqual(files_in(path.join(folder, 'sub')), []);
      assert.deepEqual(files_in(root), before);
      assert.equal(existsSync('/abs.txt') || existsSync('/abs.png'), false);
    });
  }

  await t.test('create_folder_path creates every missing parent, and again is fine', async () => {
    const nested = path.join(root, 'made', 'b', 'c');
    assert.deepEqual(await app.invoke('create_folder_path', { path: nested }), { ok: true, v: null });
    assert.deepEqual(await app.invoke('create_folder_path', { path: nested }), { ok: true, v: null });
    assert.deepEqual(files_in(path.join(root, 'made')), ['b']);
    assert.deepEqual(files_in(nested), []);
  });

  await t.test('create_folder_path with a file in the way names the error', async () => {
    const blocker = path.join(root, 'blocker');
    writeFileSync(blocker, 'keep');
    const cases = [
      { path: blocker, error: 'File exists (os error 17)' },
      { path: path.join(blocker, 'inner'), error: 'Not a directory (os error 20)' },
    ];
    for (const { path: target, error } of cases) {
      assert.deepEqual(await app.invoke('create_folder_path', { path: target }), { ok: false, e: error }, target);
    }
    assert.equal(readFileSync(blocker, 'utf8'), 'keep', 'the file in the way is untouched');
  });

  await t.test('path_exists answers for folders, files and everything else', async () => {
    const file = path.join(root, 'a file');
    writeFileSync(file, '');
    const cases = [
      { path: root, exists: true },
      { path: file, exists: true },
      { path: `${root}/`, exists: true },
      { path: path.join(root, 'no such thing'), exists: false },
      { path: path.join(file, 'below a file'), exists: false },
      { path: '', exists: false },
      { path: 'nul\u0000byte', exists: false },
    ];
    for (const { path: probe, exists } of cases) {
      const outcome = await app.invoke('path_exists', { path: probe });
      assert.deepEqual(outcome, { ok: true, v: exists }, JSON.stringify(probe));
    }
  });
});
