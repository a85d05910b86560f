import { createHandlerSet } from './handlerSet';

// Fields whose text is not yet in the state: when the window closes each commits it as Enter
// would, before the last save is written, so nothing typed is lost by closing.
const openFields = createHandlerSet('Failed to keep a field:');

export const commitOpenFields = openFields.runAll;

// Registers the field while it is shown; commit always sees the field's newest text.
export const useCommitOnClose = openFields.useHandler;
