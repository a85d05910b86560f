import './NotePreview.css';

// Enough to tell one note from another; the rest is cut with "…".
const SHOWN_LINES = 3;
const SHOWN_CHARACTERS = 240;

// The first lines of a text, and whether more follows them.
export function firstLines(text: string): { lines: string[]; more: boolean } {
  const all = text.replace(/\s+$/u, '').split(/\r\n|[\r\n]/);
  const lines: string[] = [];
  let left = SHOWN_CHARACTERS;
  for (const line of all.slice(0, SHOWN_LINES)) {
    if (left <= 0) break;
    lines.push(line.slice(0, left));
    left -= line.length;
  }
  const shown = lines.reduce((sum, line) => sum + line.length, 0);
  const total = all.reduce((sum, line) => sum + line.length, 0);
  return { lines, more: all.length > lines.length || shown < total };
}

// What a note will hold, shown small above its name as the image preview shows a picture.
export function NotePreview({ text }: { text: string }) {
  const { lines, more } = firstLines(text);
  return (
    <div class="note-preview text-xxs" aria-label="The note begins">
      {lines.map((line, index) => (
        <div key={index} class="note-preview-line">
          {line === '' ? '\u00a0' : line}
        </div>
      ))}
      {more && <div class="note-preview-more">…</div>}
    </div>
  );
}
