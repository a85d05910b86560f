// A holster's row marked missing as a user meets it once the folder is there again: the mark
// goes when the panel gets the focus, or when the row itself is used, with no change to the list.
// A real folder removed and made again, the real X focus moved between programs, a real click.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { view_when } from './lib/main_view.mjs';
import { click_at } from './lib/pointer.mjs';
import { stop } from './lib/processes.mjs';
import { focus_other_window } from './lib/quick_save.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { focus_window } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

const marked = (view, name) => view.holsters.find((holster) => holster.name === name)?.missing;

runs_test('a row marked missing loses its mark once its folder is back, at focus or when the row is used', async (runs, t) => {
  const shots = path.join(runs.dirs.root, 'Shots');
  const notes = path.join(runs.dirs.root, 'Notes');
  mkdirSync(notes);
  write_app_data(runs.dirs, {
    holsters: [
      { id: 'h1', name: 'Shots', path: shots },
      { id: 'h2', name: 'Notes', path: notes },
    ],
    activeHolsterId: 'h2',
  });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded && marked(view, 'Shots') === true, 'Shots marked missing at the start');
  const panel = await find_window(app.display);
  const { other, id: other_id } = await focus_other_window(app.display);
  t.after(() => stop(other));

  await t.test('made again while another program has the focus: the mark goes as the panel gets it', async () => {
    mkdirSync(shots);
    await focus_window(app.display, panel);
    const view = await view_when(app, (v) => marked(v, 'Shots') === false, 'the mark to go');
    assert.deepEqual(
      view.holsters.map(({ name, missing, note, icon }) => ({ name, missing, note, icon })),
      [
        { name: 'Shots', missing: false, note: null, icon: '📁' },
        { name: 'Notes', missing: false, note: null, icon: '📁' },
      ],
    );
  });

  await t.test('removed while the panel was away: marked as it gets the focus again', async () => {
    await focus_window(app.display, other_id);
    rmSync(shots, { recursive: true });
    await focus_window(app.display, panel);
    await view_when(app, (v) => marked(v, 'Shots') === true, 'the mark to come back');
  });

  await t.test('made again with the panel focused: a click on the row unmarks it and makes it active', async () => {
    mkdirSync(shots);
    await click_at(app, '.holster-row[data-holster-id="h1"] .holster-path');
    const view = await view_when(
      app,
      (v) => marked(v, 'Shots') === false && v.holsters[0].active,
      'Shots unmarked and active',
    );
    assert.equal(view.hint, 'Ctrl+V to paste image');
  });
});
