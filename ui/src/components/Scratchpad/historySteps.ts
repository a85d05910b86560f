import { StateField, Transaction } from '@codemirror/state';

// What makes an undo step, as in a text area: a run of typing is one step and a run of deletions
// another, and anything else (a paste, a drop, a text from elsewhere) is a step of its own. A
// deletion right after typing, or typing right after a paste, starts a new step however quick.
export type EditKind = 'type' | 'delete' | 'other';

export function editKind(tr: Transaction): EditKind {
  // Enter comes as plain "input" and belongs to the typing around it.
  const typed = tr.isUserEvent('input.type') || tr.annotation(Transaction.userEvent) === 'input';
  if (typed) return 'type';
  if (tr.isUserEvent('delete')) return 'delete';
  return 'other';
}

// The kind of the last edit of the text.
export const lastEditKind = StateField.define<EditKind>({
  create: () => 'other',
  update: (kind, tr) => (tr.docChanged ? editKind(tr) : kind),
});

// The history's rule for taking an edit into the step before it: next to it, and of the same
// kind of typing or deleting.
export function joinsSameKind(tr: Transaction, isAdjacent: boolean): boolean {
  const kind = editKind(tr);
  return isAdjacent && kind !== 'other' && kind === tr.startState.field(lastEditKind, false);
}
