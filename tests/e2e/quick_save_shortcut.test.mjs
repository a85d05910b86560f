// The quick-save shortcut changed in the "···" menu as a user does it: the field records the
// next combination, the host takes it at once and keeps it in settings.json, and the next start
// takes it again.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { home_test } from './lib/home_runs.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { click, Key, type_into, wait_for_view } from './lib/page.mjs';
import { wait_until } from './lib/processes.mjs';
import { press_keys } from './lib/user_input.mjs';
import { seed_store } from './lib/quick_save.mjs';

const KEYS = '.settings-section .shortcut-field__keys';
// What the field shows, or null while the menu is not drawn yet.
const shown_keys = (app) => app.script(`return document.querySelector('${KEYS}')?.textContent ?? null`);

home_test('a changed quick-save shortcut is taken at once and after a restart', async (home) => {
  const folder = path.join(path.dirname(home.dirs.home), 'notes');
  mkdirSync(folder);
  seed_store(home.dirs, folder, 'Notes');
  const settings_file = path.join(home.dirs.app_data, 'settings.json');

  const first = await home.start();
  await wait_for_view(first);
  await click(first, '.title-bar__settings');
  await wait_until(async () => (await shown_keys(first)) === 'Ctrl+Alt+V', { what: 'the default shortcut in the menu' });
  await click(first, KEYS);
  await type_into(first, KEYS, Key.CONTROL, Key.ALT, 'k', Key.NULL);
  await wait_until(async () => (await shown_keys(first)) === 'Ctrl+Alt+K', { what: 'the new shortcut in the menu' });
  assert.equal(JSON.parse(readFileSync(settings_file, 'utf8')).quickSaveShortcut, '<Control><Alt>k');
  await first.close();

  const second = await home.start();
  const clip = new Clipboard(second.display);
  try {
    await clip.hold_text('kept across a restart');
    await press_keys(second.display, 'ctrl+alt+k');
    await wait_until(() => readdirSync(folder).length === 1, { timeout_ms: 15000, what: 'the note from the kept shortcut' });
    const [note] = readdirSync(folder);
    assert.equal(readFileSync(path.join(folder, note), 'utf8'), 'kept across a restart');
  } finally {
    await clip.clear();
  }
});

// A combination programs use for themselves is taken only once confirmed, and the host writes
// its label in the one order ("Ctrl+Shift+S", where GTK's own order is "Shift+Ctrl+S").
home_test('a combination programs commonly use is taken once confirmed, labelled Ctrl first', async (home) => {
  const settings_file = path.join(home.dirs.app_data, 'settings.json');
  const app = await home.start();
  await wait_for_view(app);
  await click(app, '.title-bar__settings');
  await wait_until(async () => (await shown_keys(app)) === 'Ctrl+Alt+V', { what: 'the default shortcut in the menu' });
  await click(app, KEYS);
  await type_into(app, KEYS, Key.CONTROL, Key.SHIFT, 's', Key.NULL);
  const warning = () => app.script(`return document.querySelector('.shortcut-field__warning')?.textContent ?? null`);
  await wait_until(async () => (await warning()) === 'Programs often use Ctrl+Shift+S for their own commands.', {
    what: 'the warning',
  });
  assert.equal(await shown_keys(app), 'Ctrl+Alt+V');
  await click(app, '.shortcut-field__answer:first-child');
  await wait_until(async () => (await shown_keys(app)) === 'Ctrl+Shift+S', { what: "the host's label of the new shortcut" });
  assert.equal(JSON.parse(readFileSync(settings_file, 'utf8')).quickSaveShortcut, '<Control><Shift>s');
  await app.close();
});
