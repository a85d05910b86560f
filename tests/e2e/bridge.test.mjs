// The command bridge seen from the page: routing, the access list, the app plug-in's queries and
// argument errors. Nothing here changes state, so one program run serves every case.
import assert from 'node:assert/strict';
import { app_test } from './lib/app.mjs';

const CASES = [
  // Names outside the command table, letter case included, are not found.
  { command: 'no_such_command', args: {}, rejects: 'Command no_such_command not found' },
  { command: 'Close_Window', args: {}, rejects: 'Command Close_Window not found' },
  // Plug-in operations that the access list does not grant are refused before they run.
  { command: 'plugin:store|values', args: {}, rejects: 'Command plugin:store|values not allowed by ACL' },
  { command: 'plugin:store|reload', args: {}, rejects: 'Command plugin:store|reload not allowed by ACL' },
  { command: 'plugin:dialog|save', args: {}, rejects: 'Command plugin:dialog|save not allowed by ACL' },
  { command: 'plugin:store|Load', args: {}, rejects: 'Command plugin:store|Load not allowed by ACL' },
  { command: 'plugin:window|maximize', args: {}, rejects: 'Command plugin:window|maximize not allowed by ACL' },
  // The app plug-in's granted queries.
  { command: 'plugin:app|name', args: {}, resolves: 'Kelvarn' },
  { command: 'plugin:app|version', args: {}, resolves: '0.1.0' },
  { command: 'plugin:app|identifier', args: {}, resolves: 'com.kelvarn.app' },
  // Argument errors name the key and the command, and nothing runs.
  {
    command: 'path_exists',
    args: { path: 5 },
    rejects: 'invalid args `path` for command `path_exists`: invalid type: integer `5`, expected a string',
  },
  {
    command: 'path_exists',
    args: { path: null },
    rejects: 'invalid args `path` for command `path_exists`: invalid type: null, expected a string',
  },
  {
    command: 'path_exists',
    args: { Path: '/' },
    rejects: 'invalid args `path` for command `path_exists`: command path_exists missing required key path',
  },
  // A cheap command answers both ways.
  { command: 'path_exists', args: { path: '/' }, resolves: true },
  { command: 'path_exists', args: { path: '/no/such/folder/anywhere' }, resolves: false },
];

app_test('the bridge routes, refuses and answers', async (app, t) => {
  for (const { command, args, rejects, resolves } of CASES) {
    const name = `${command} ${JSON.stringify(args)}`;
    await t.test(name, async () => {
      const outcome = await app.invoke(command, args);
      if (rejects !== undefined) {
        assert.deepEqual(outcome, { ok: false, e: rejects });
      } else {
        assert.deepEqual(outcome, { ok: true, v: resolves });
      }
    });
  }
  // Built into values on the host's side, a large answer is taken apart again value by value on
  // its way to the page, holding the host's main loop: answers cross as text, parsed in the page.
  await t.test('an answer crosses the message channel as its JSON text', async () => {
    const raw = await app.script(
      `return window.webkit.messageHandlers.kelvarn.postMessage({ cmd: 'plugin:app|identifier', args: '{}' })`,
    );
    assert.equal(raw, '"com.kelvarn.app"');
  });
});
