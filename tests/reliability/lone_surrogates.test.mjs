// Strings that are not well-formed UTF-16 cannot pass the bridge as they are: a command name with a
// lone surrogate names nothing (turned into UTF-8 on its way to the host it would be cut short to
// a real command), and an argument with one is refused rather than read as another path.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { is_alive } from '../e2e/lib/processes.mjs';
import { program_test } from './lib/app_run.mjs';

// Runs in the page: the strings are built there, so that no transport in between can mend them.
// Each answer is compared in the page; what comes back is plain, escaped text.
const NAMES_SCRIPT = `
const [folder] = arguments;
const invoke = window.__KELVARN_INTERNALS__.invoke;
const settle = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }));
const SURROGATES = { high: '\\ud800', low: '\\udfff', reversed: '\\udc00\\ud800' };
const PLACES = {
  end: (name, s) => name + s,
  start: (name, s) => s + name,
  middle: (name, s) => name.slice(0, 4) + s + name.slice(4),
};
const NAMES = ['path_exists', 'create_folder_path', 'save_text_to_folder', 'get_clipboard_image',
  'minimize_window', 'close_window', 'plugin:store|load', 'plugin:window|is_focused', 'plugin:app|version'];
const args_for = (name, n) => ({
  path: name === 'path_exists' ? '/' : folder + '/made-' + n,
  folderPath: folder, filename: 'note-' + n, content: 'x',
  options: { autoSave: false, defaults: {} },
});
const problems = [];
let n = 0;
for (const name of NAMES) {
  for (const [kind, s] of Object.entries(SURROGATES)) {
    for (const [place, put] of Object.entries(PLACES)) {
      // A plug-in call keeps its prefix; the surrogate goes into the plug-in or operation name.
      const command = name.startsWith('plugin:') ? 'plugin:' + put(name.slice(7), s) : put(name, s);
      const expected = command.startsWith('plugin:')
        ? 'Command ' + command + ' not allowed by ACL' : 'Command ' + command + ' not found';
      const outcome = await settle(invoke(command, args_for(name, n++)));
      if (outcome.ok || outcome.e !== expected) {
        problems.push(JSON.stringify({ command, kind, place, outcome }));
      }
    }
  }
}
return { calls: n, problems };
`;

program_test('a command or plug-in name with a lone surrogate is refused and runs nothing', async (app) => {
  const folder = path.join(app.dirs.root, 'holster');
  mkdirSync(folder);
  const result = await app.script(NAMES_SCRIPT, folder);
  assert.deepEqual(result.problems, [], `${result.problems.length} of ${result.calls} calls were not refused`);
  assert.deepEqual(readdirSync(folder), [], 'no folder was created and no note written');
  assert.equal(is_alive(app.pid), true, 'the program still runs');
  // The same call with a well-formed name does create the folder, so the check above can fail.
  const control = await app.invoke('create_folder_path', { path: path.join(folder, 'made-control') });
  assert.deepEqual(control, { ok: true, v: null });
  assert.deepEqual(readdirSync(folder), ['made-control']);
});

// The host's own guard, for a call that does not come through the bridge object: the name keeps
// its surrogate (as U+FFFD) and so names nothing.
const DIRECT_SCRIPT = `
const [folder] = arguments;
const handler = window.webkit.messageHandlers.kelvarn;
const out = [];
for (const [cmd, path] of [['create_folder_path\\ud800', folder + '/direct-high'],
    ['create_\\udc00folder_path', folder + '/direct-low'], ['plugin:app|version\\udfff', folder]]) {
  out.push(await handler.postMessage({ cmd, args: JSON.stringify({ path }) })
    .then((v) => ({ ok: true, v }), (e) => ({ ok: false, e: e instanceof Error ? e.message : e })));
}
return out;
`;

program_test('a name with a lone surrogate posted straight to the host is refused too', async (app) => {
  const folder = path.join(app.dirs.root, 'holster');
  mkdirSync(folder);
  const outcomes = await app.script(DIRECT_SCRIPT, folder);
  assert.deepEqual(outcomes, [
    { ok: false, e: 'Command create_folder_path\ufffd not found' },
    { ok: false, e: 'Command create_\ufffdfolder_path not found' },
    { ok: false, e: 'Command plugin:app|version\ufffd not allowed by ACL' },
  ]);
  assert.deepEqual(readdirSync(folder), [], 'no folder was created');
});

// Arguments with lone surrogates, built in the page; `expect` is what the call rejects with.
const ARGS_SCRIPT = `
const [folder, cases] = arguments;
const invoke = window.__KELVARN_INTERNALS__.invoke;
const fill = (v) => typeof v === 'string'
  ? v.replaceAll('<folder>', folder).replaceAll('<hi>', '\\ud800').replaceAll('<lo>', '\\udc00')
  : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, fill(x)])) : v;
const out = [];
for (const { command, args } of cases) {
  const built = fill(args);
  out.push(await invoke(command, built).then((v) => ({ ok: true, v }), (e) => ({ ok: false, e })));
}
return out;
`;

const ARG_CASES = [
  { command: 'create_folder_path', args: { path: '<folder>/new<hi>' } },
  { command: 'create_folder_path', args: { path: '<folder>/<lo>new' } },
  { command: 'path_exists', args: { path: '<folder><hi>' } },
  { command: 'save_text_to_folder', args: { folderPath: '<folder>', filename: 'note<lo>', content: 'x' } },
  { command: 'save_text_to_folder', args: { folderPath: '<folder>/<hi>', filename: 'note', content: 'x' } },
  { command: 'save_text_to_folder', args: { folderPath: '<folder>', filename: 'note', content: 'x<hi>' } },
  { command: 'save_image_to_folder', args: { folderPath: '<folder>', filename: 'p<lo><hi>', base64Data: 'AAAA' } },
];

program_test('arguments with lone surrogates are refused and touch nothing', async (app) => {
  const folder = path.join(app.dirs.root, 'holster');
  mkdirSync(folder);
  const outcomes = await app.script(ARGS_SCRIPT, folder, ARG_CASES);
  ARG_CASES.forEach(({ command }, i) => {
    const outcome = outcomes[i];
    assert.equal(outcome.ok, false, `case ${i} (${command}) was answered ${JSON.stringify(outcome.v)}`);
    assert.ok(
      outcome.e.startsWith(`invalid args for command \`${command}\`: `),
      `case ${i} (${command}): ${outcome.e}`,
    );
  });
  assert.deepEqual(readdirSync(folder), [], 'nothing was created in the folder');
  // Written with well-formed text, the same path and note are made: the refusal is the surrogate's.
  const made = await app.invoke('create_folder_path', { path: path.join(folder, 'new') });
  assert.deepEqual(made, { ok: true, v: null });
  assert.deepEqual(readdirSync(folder), ['new']);
});

program_test('a store call with a lone surrogate in its arguments is refused', async (app) => {
  const outcomes = await app.script(ARGS_SCRIPT, app.dirs.root, [
    { command: 'plugin:store|load', args: { path: 'kelvarn<hi>.json', options: { autoSave: false } } },
  ]);
  assert.equal(outcomes[0].ok, false, `answered ${JSON.stringify(outcomes[0].v)}`);
  const loaded = await app.invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false } });
  assert.equal(loaded.ok, true, 'a well-formed load still works');
  const names = readdirSync(app.dirs.data).flatMap((name) =>
    name === 'com.kelvarn.app' ? readdirSync(path.join(app.dirs.data, name)) : [name],
  );
  assert.deepEqual(names.filter((name) => name.startsWith('kelvarn') && name !== 'kelvarn.json'), []);
});
