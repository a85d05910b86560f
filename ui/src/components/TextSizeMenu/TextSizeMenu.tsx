import { DEFAULT_FONT_SIZE, MAX_FONT_SIZE, MIN_FONT_SIZE } from '../../app/fontSize';
import './TextSizeMenu.css';

export interface TextSizeMenuProps {
  fontSize: number;
  onChange(size: number): void;
}

const SIZES = Array.from(
  { length: MAX_FONT_SIZE - MIN_FONT_SIZE + 1 },
  (_, index) => MIN_FONT_SIZE + index,
);

export function TextSizeMenu({ fontSize, onChange }: TextSizeMenuProps) {
  const atMin = fontSize <= MIN_FONT_SIZE;
  const atMax = fontSize >= MAX_FONT_SIZE;
  return (
    <div class="text-size-menu" role="group" aria-label="Text Size">
      <div class="text-size-menu__row">
        <span class="text-size-menu__caption">Text Size</span>
        <div class="text-size-menu__controls">
          <button
            type="button"
            class="text-size-menu__step transition-fast"
            title="Decrease text size"
            aria-label="Decrease text size"
            disabled={atMin}
            onClick={() => {
              if (!atMin) onChange(Math.max(MIN_FONT_SIZE, fontSize - 1));
            }}
          >
            A−
          </button>
          <button
            type="button"
            class="text-size-menu__reset text-xxs transition-fast"
            title="Reset to default"
            onClick={() => onChange(DEFAULT_FONT_SIZE)}
          >
            {fontSize}px
          </button>
          <button
            type="button"
            class="text-size-menu__step transition-fast"
            title="Increase text size"
            aria-label="Increase text size"
            disabled={atMax}
            onClick={() => {
              if (!atMax) onChange(Math.min(MAX_FONT_SIZE, fontSize + 1));
            }}
          >
            A+
          </button>
        </div>
      </div>
      <div class="text-size-menu__scale">
        <div class="text-size-menu__bars">
          {SIZES.map((size) => (
            <button
              key={size}
              type="button"
              class={`text-size-menu__bar transition-fast${size === fontSize ? ' is-current' : ''}`}
              title={`${size}px`}
              aria-label={`${size}px`}
              aria-pressed={size === fontSize}
              onClick={() => onChange(size)}
            />
          ))}
        </div>
        <div class="text-size-menu__ends" aria-hidden="true">
          <span class="text-size-menu__small-a">A</span>
          <span class="text-size-menu__large-a">A</span>
        </div>
      </div>
    </div>
  );
}
