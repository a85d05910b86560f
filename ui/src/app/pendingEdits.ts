import { createHandlerSet } from './handlerSet';

// Editors that pass their text to the window's state a moment after an edit (once typing
// rests). Whatever reads or writes the state as a whole hands their text over first, so a save,
// a copy or a close never misses the last keys.
const editors = createHandlerSet('Failed to pass on an edit:');

export const flushPendingEdits = editors.runAll;

// Registers the editor while it is shown; the flush passes its newest text on at once.
export const usePendingEdit = editors.useHandler;
