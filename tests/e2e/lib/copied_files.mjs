// Files copied in a file manager and pasted into the panel: the file list as the file manager
// puts it on the clipboard, Ctrl+V as a user presses it, and the dialog that asks before a copy.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { view_when } from './main_view.mjs';
import { wait_until } from './processes.mjs';
import { write_app_data } from './runs.mjs';
import { click, element, focus_window, press_keys } from './user_input.mjs';
import { find_window } from './x11.mjs';

// The holster "Shots" on an empty folder, active, with the rest of the store as given; answers
// the folder.
export function seed_shots_holster(runs, app_data = {}) {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, {
    holsters: [{ id: 'h1', name: 'Shots', path: folder }],
    activeHolsterId: 'h1',
    ...app_data,
  });
  return folder;
}

export const file_uri = (p) => 'file://' + p.split('/').map(encodeURIComponent).join('/');

// x-special/gnome-copied-files: "copy" or "cut", then one URI a line.
export const copied_files_list = (action, paths) => [action, ...paths.map(file_uri)].join('\n');

// The focus outside the fields and the window focused, as after a click on the panel.
export async function press_ctrl_v(app) {
  await click(await element(app, '.holster-header .section-label'));
  await view_when(app, (view) => view.focus === 'BODY', 'the focus outside the fields');
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
}

const COPY_DIALOG = `const card = document.querySelector('[aria-labelledby="copy-files-title"]');
  return card && {
    target: card.querySelector('.save-dialog-target').textContent,
    names: [...card.querySelectorAll('.copy-files-name')].map((el) => el.textContent),
    sizes: [...card.querySelectorAll('.copy-files-size')].map((el) => el.textContent),
    total: card.querySelector('.copy-files-total').textContent,
    focused: document.activeElement?.textContent ?? null,
  };`;

export const copy_dialog = (app) => app.script(COPY_DIALOG);

// Shown, with the focus on its first button (it moves there once the dialog is drawn), and
// counted.
export async function copy_dialog_shown(app, focused = 'Copy') {
  return wait_until(
    async () => {
      const shown = await copy_dialog(app);
      return shown?.focused === focused && !shown.total.endsWith('Counting…') ? shown : null;
    },
    { what: `the copy dialog counted, with the focus on ${focused}` },
  );
}
