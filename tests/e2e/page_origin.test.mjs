// Only the program's own page reaches the host. The window may show one other page, the empty
// one a view starts with; a script there reaches the host's message handler directly, and every
// call it makes is refused, the program's commands as the plug-ins' operations, and nothing it
// asked for happens. Back on the program's page the same calls are answered.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { app_test } from './lib/app.mjs';

// Posts the call straight to the host's message handler, as a script of any page could. The host
// answers with the answer's JSON text.
const POST_SCRIPT = `
  const [command, args] = arguments;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelvarn;
  if (!handler) return { absent: true };
  return handler.postMessage({ cmd: command, args: JSON.stringify(args) }).then(
    (v) => ({ ok: true, v: JSON.parse(v) }), (e) => ({ ok: false, e: String((e && e.message) || e) }));`;

app_test('a page of another origin in the window cannot call the host', async (app) => {
  const folder = path.join(app.dirs.root, 'made-by-another-page');
  const calls = [
    ['path_exists', { path: '/' }],
    ['create_folder_path', { path: folder }],
    ['save_text_to_folder', { folderPath: app.dirs.root, filename: 'note.txt', content: 'x' }],
    ['next_file_name', { folderPath: app.dirs.root, template: '{n}', localTime: '2025-03-07 09:15:02', counterWidth: 3, restartDaily: false }],
    ['plugin:store|load', { path: 'kelvarn.json', options: {} }],
  ];
  const own_page = await app.session.getCurrentUrl();
  await app.session.get('about:blank');
  assert.equal(await app.session.getCurrentUrl(), 'about:blank');
  for (const [command, args] of calls) {
    assert.deepEqual(
      await app.script(POST_SCRIPT, command, args),
      { ok: false, e: `Command ${command} not allowed by ACL` },
      command,
    );
  }
  assert.equal(existsSync(folder), false, 'no folder was made');
  assert.equal(existsSync(path.join(app.dirs.root, 'note.txt')), false, 'no note was written');

  await app.navigate(own_page);
  assert.deepEqual(await app.script(POST_SCRIPT, 'path_exists', { path: '/' }), { ok: true, v: true });
  assert.deepEqual(await app.script(POST_SCRIPT, 'create_folder_path', { path: folder }), { ok: true, v: null });
  assert.equal(existsSync(folder), true, 'the own page made the folder');
});
