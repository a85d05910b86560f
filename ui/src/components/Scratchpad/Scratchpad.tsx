import { memo } from 'preact/compat';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Text } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { usePendingEdit } from '../../app/pendingEdits';
import type { Holster } from '../../state/types';
import { afterPause } from './afterPause';
import type { AfterPause } from './afterPause';
import { copyText } from './copyText';
import { createScratchpadEditor, showText } from './scratchpadEditor';
import './Scratchpad.css';

export interface ScratchpadProps {
  text: string;
  activeHolster: Holster | null;
  onTextChange(text: string): void;
  onSave(): void;
  // A paste brought no text (the engine does not show a picture's entry to the page): the
  // window may tell the user what the clipboard holds instead.
  onPasteWithoutText?(): void;
}

const hasContent = (text: string) => /\S/.test(text);

// Read from the start, so a text with anything at its beginning answers at once at any length.
function docHasContent(doc: Text): boolean {
  for (const iter = doc.iter(); !iter.next().done; ) if (hasContent(iter.value)) return true;
  return false;
}

function ScratchpadSection({ text, activeHolster, onTextChange, onSave, onPasteWithoutText }: ScratchpadProps) {
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  // The last text the editor showed or passed on: the same text coming back from the window's
  // state is not written into the editor again.
  const shownRef = useRef(text);
  const onTextChangeRef = useRef(onTextChange);
  onTextChangeRef.current = onTextChange;
  // Edits reach the window's state once typing rests, the keys of a burst as one text: making a
  // string of a long text and drawing the window again on every key would hold the next keys'
  // frames back. Whatever needs the text before then (a close, the store's write, a save, Copy
  // all) hands it over at once.
  const passOnRef = useRef<AfterPause | null>(null);
  if (passOnRef.current === null) {
    passOnRef.current = afterPause(() => {
      const view = viewRef.current;
      if (!view) return;
      const value = view.state.doc.toString();
      shownRef.current = value;
      onTextChangeRef.current(value);
    });
  }
  const passOn = passOnRef.current;
  usePendingEdit(passOn.flush);
  // Whether there is anything to save follows every key, ahead of the text itself.
  const [canSaveText, setCanSaveText] = useState(() => hasContent(text));

  // One editor for the component's whole life, so that its history outlives leaving the field.
  useLayoutEffect(() => {
    const onEdited = () => {
      passOn.request();
      if (viewRef.current) setCanSaveText(docHasContent(viewRef.current.state.doc));
    };
    const view = createScratchpadEditor(hostRef.current!, shownRef.current, onEdited);
    viewRef.current = view;
    return () => {
      passOn.flush();
      view.destroy();
      viewRef.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    const view = viewRef.current;
    if (!view || text === shownRef.current) return;
    // A text from elsewhere takes the place of keys not yet passed on (they stay in the history).
    passOn.cancel();
    shownRef.current = text;
    if (view.state.doc.toString() !== text) showText(view, text);
    setCanSaveText(hasContent(text));
  }, [text]);

  const canSave = activeHolster !== null && canSaveText;
  return (
    <div class="scratchpad">
      <div class="scratchpad-header">
        <span class="section-label">Scratchpad</span>
        <span class="scratchpad-autosave text-xxs">auto-saves</span>
      </div>
      <div
        ref={hostRef}
        class="scratchpad-editor-host"
        onPaste={(event) => {
          if ((event.clipboardData?.getData('text/plain') ?? '') === '') onPasteWithoutText?.();
        }}
      />
      <div class="scratchpad-actions">
        <button
          type="button"
          class="scratchpad-copy text-xxs transition-fast"
          title="Copy to clipboard"
          onClick={() => {
            passOn.flush();
            void copyText(shownRef.current);
          }}
        >
          Copy all
        </button>
        <button
          type="button"
          class="scratchpad-save text-xxs transition-fast"
          title={activeHolster ? `Save to ${activeHolster.name}` : 'Select a holster first'}
          disabled={!canSave}
          onClick={() => {
            passOn.flush();
            if (activeHolster !== null && hasContent(shownRef.current)) onSave();
          }}
        >
          {activeHolster ? `→ ${activeHolster.name}` : 'Save to holster'}
        </button>
      </div>
    </div>
  );
}

// Memoised so that changes elsewhere in the window do not touch the (possibly large) editor.
export const Scratchpad = memo(ScratchpadSection);
