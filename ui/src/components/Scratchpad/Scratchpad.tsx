import { memo } from 'preact/compat';
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { Holster } from '../../state/types';
import { copyText } from './copyText';
import './Scratchpad.css';

export interface ScratchpadProps {
  text: string;
  activeHolster: Holster | null;
  onTextChange(text: string): void;
  onSave(): void;
}

const hasContent = (text: string) => /\S/.test(text);

// A text area given its value while it is shown holds the text in a form that WebKit lays out
// again whole on every key: at 100 KB a key then costs about twice what it costs in a text area
// that was filled before it was shown. So a new value goes in while the element is out of the
// document; the element, its place, its focus and its selection stay the same.
function writeDetached(area: HTMLTextAreaElement, text: string) {
  const parent = area.parentNode;
  if (parent === null) {
    area.value = text;
    return;
  }
  const next = area.nextSibling;
  const focused = area.ownerDocument.activeElement === area;
  const { selectionStart, selectionEnd, selectionDirection, scrollTop } = area;
  parent.removeChild(area);
  area.value = text;
  parent.insertBefore(area, next);
  if (focused) {
    area.focus({ preventScroll: true });
    area.setSelectionRange(selectionStart, selectionEnd, selectionDirection ?? undefined);
    area.scrollTop = scrollTop;
  }
}

function ScratchpadSection({ text, activeHolster, onTextChange, onSave }: ScratchpadProps) {
  const areaRef = useRef<HTMLTextAreaElement>(null);
  // The text area is left uncontrolled: writing a large value back into it on every keystroke
  // would lay the whole text out again. It is only written when the text came from elsewhere.
  const shownRef = useRef<string | null>(null);
  useLayoutEffect(() => {
    const area = areaRef.current;
    if (!area || text === shownRef.current) return;
    if (area.value !== text) writeDetached(area, text);
    shownRef.current = text;
  }, [text]);

  const canSave = activeHolster !== null && hasContent(text);
  return (
    <div class="scratchpad">
      <div class="scratchpad-header">
        <span class="section-label">Scratchpad</span>
        <span class="scratchpad-autosave text-xxs">auto-saves</span>
      </div>
      <textarea
        ref={areaRef}
        class="scratchpad-text"
        aria-label="Scratchpad"
        placeholder="Notes, prompts, API keys, thoughts..."
        spellcheck={false}
        onInput={(event) => {
          const value = event.currentTarget.value;
          shownRef.current = value;
          onTextChange(value);
        }}
      />
      <div class="scratchpad-actions">
        <button
          type="button"
          class="scratchpad-copy text-xxs transition-fast"
          title="Copy to clipboard"
          onClick={() => void copyText(text)}
        >
          Copy all
        </button>
        <button
          type="button"
          class="scratchpad-save text-xxs transition-fast"
          title={activeHolster ? `Save to ${activeHolster.name}` : 'Select a holster first'}
          disabled={!canSave}
          onClick={() => {
            if (canSave) onSave();
          }}
        >
          {activeHolster ? `→ ${activeHolster.name}` : 'Save to holster'}
        </button>
      </div>
    </div>
  );
}

// Memoised so that changes elsewhere in the window do not touch the (possibly large) text area.
export const Scratchpad = memo(ScratchpadSection);
