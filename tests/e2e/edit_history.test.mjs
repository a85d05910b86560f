// The engine's edit history in the running program: what is typed into a field is recorded as
// undo steps, which are let go when the field is left (the engine does it once the page's blank
// frame has been loaded again, a moment later); the typed text itself stays.
import assert from 'node:assert/strict';
import { runs_test } from './lib/runs.mjs';
import { Key, click, shown_texts, type_into, wait_for_shown, wait_for_view } from './lib/page.mjs';
import { wait_until } from './lib/processes.mjs';
import { SCRATCHPAD as PAD, scratchpad_text } from './lib/scratchpad.mjs';

const ADD = '.task-add__input';
const can_undo = (app) => app.script("return document.queryCommandEnabled('undo')");
const undo_let_go = (app, what) => wait_until(async () => !(await can_undo(app)), { timeout_ms: 5000, what });

runs_test('typed edits are recorded while in a field and let go when it is left', async (runs) => {
  const app = await runs.start();
  await wait_for_view(app);
  assert.equal(await can_undo(app), false, 'nothing typed yet');

  await type_into(app, ADD, 'buy milk', Key.ENTER);
  await wait_for_shown(app, shown_texts, ['buy milk'], 'the new task');
  assert.equal(await can_undo(app), true, 'the typing is recorded while the field has the focus');
  await click(app, PAD);
  await undo_let_go(app, 'leaving the field to let go of its edits');

  await type_into(app, PAD, 'call Ana', Key.ENTER, 'at 10');
  assert.equal(await can_undo(app), true);
  await click(app, ADD);
  await undo_let_go(app, 'leaving the scratchpad to let go of its edits');

  assert.equal(await scratchpad_text(app), 'call Ana\nat 10');
  assert.deepEqual(await shown_texts(app), ['buy milk']);
  assert.equal(await app.script("return document.querySelectorAll('iframe').length"), 1, 'one blank frame, reused');
});
