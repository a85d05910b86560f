import { useEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { errorText } from '../../lib/bridge';
import { nextFileName } from '../../lib/commands';
import {
  DEFAULT_IMAGE_TEMPLATE,
  DEFAULT_NOTE_TEMPLATE,
  DEFAULT_QUALITY,
  FORMAT_LABELS,
  IMAGE_FORMATS,
  MAX_COUNTER_WIDTH,
  MAX_TEMPLATE_LENGTH,
  imageExtension,
  localTimeText,
  savingChoices,
  storedSaving,
} from '../../lib/holsterSaving';
import type { SavingChoices } from '../../lib/holsterSaving';
import { cycleFocus } from '../../lib/focusCycle';
import { isCommitEnter, isComposing } from '../../lib/keys';
import type { Holster, HolsterSaving, ImageFormat } from '../../state/types';
import { ModalDialog } from '../ModalDialog/ModalDialog';
import './HolsterSettings.css';

export interface HolsterSettingsProps {
  holster: Holster;
  onSave(saving: HolsterSaving): void;
  onClose(): void;
}

const DATE_PART = /\{(YYYY|YY|MM|DD)\}/;
const COUNTER_PART = '{n}';
const NEEDS_DATE = 'Restarting each day needs a date in the name';
const CONTROLS = 'input:not([disabled]), select, button';

// A name left empty goes back to the default.
const orDefault = (typed: string, fallback: string) => (typed.trim() === '' ? fallback : typed);

// What the host makes of a template now, or why it refuses it.
type Example = { name: string } | { error: string } | null;

// A counter can only start again each day when the day is in the name, else it just goes on.
const restartNeedsDate = (template: string, daily: boolean) =>
  daily && template.includes(COUNTER_PART) && !DATE_PART.test(template);

const withDailyCheck = (example: Example, template: string, daily: boolean): Example =>
  restartNeedsDate(template, daily) ? { error: NEEDS_DATE } : example;

function useExample(path: string, template: string, width: number, daily: boolean): Example {
  const [example, setExample] = useState<Example>(null);
  useEffect(() => {
    let current = true;
    const shown = template.trim() === '' ? null : template;
    if (shown === null) {
      setExample({ error: 'The name is empty' });
      return undefined;
    }
    nextFileName(path, shown, localTimeText(new Date()), width, daily).then(
      (name) => current && setExample({ name }),
      (error: unknown) => current && setExample({ error: errorText(error) }),
    );
    return () => {
      current = false;
    };
  }, [path, template, width, daily]);
  return example;
}

interface ExampleLineProps {
  label: string;
  example: Example;
  extension: string;
}

function ExampleLine({ label, example, extension }: ExampleLineProps) {
  if (example === null) return <p class="holster-settings-example">&nbsp;</p>;
  if ('error' in example) {
    return (
      <p class="holster-settings-example holster-settings-error" role="alert">
        {`${label}: ${example.error}`}
      </p>
    );
  }
  return <p class="holster-settings-example">{`Next: ${example.name}${extension}`}</p>;
}

interface TemplateFieldProps {
  label: string;
  value: string;
  placeholder: string;
  onInput(value: string): void;
}

function TemplateField({ label, value, placeholder, onInput }: TemplateFieldProps) {
  return (
    <label class="holster-settings-field">
      <span class="holster-settings-label">{label}</span>
      <input
        type="text"
        class="holster-settings-input"
        value={value}
        placeholder={placeholder}
        maxLength={MAX_TEMPLATE_LENGTH}
        spellcheck={false}
        onInput={(event) => onInput(event.currentTarget.value)}
      />
    </label>
  );
}

// How a holster names what is saved into it and which format images take. Nothing changes until
// Save; a name the host cannot make is shown with its reason and keeps Save from being pressed.
export function HolsterSettings({ holster, onSave, onClose }: HolsterSettingsProps) {
  const [choices, setChoices] = useState<SavingChoices>(() => savingChoices(holster));
  const cardRef = useRef<HTMLDivElement>(null);
  const change = (part: Partial<SavingChoices>) => setChoices((now) => ({ ...now, ...part }));

  const imageTemplate = orDefault(choices.imageTemplate, DEFAULT_IMAGE_TEMPLATE);
  const noteTemplate = orDefault(choices.noteTemplate, DEFAULT_NOTE_TEMPLATE);
  const daily = choices.restartsDaily;
  const imageExample = withDailyCheck(
    useExample(holster.path, imageTemplate, choices.counterWidth, daily),
    imageTemplate,
    daily,
  );
  const noteExample = withDailyCheck(
    useExample(holster.path, noteTemplate, choices.counterWidth, daily),
    noteTemplate,
    daily,
  );
  const refused =
    (imageExample !== null && 'error' in imageExample) ||
    (noteExample !== null && 'error' in noteExample);

  const focusFirst = () => cardRef.current?.querySelector<HTMLInputElement>('input')?.focus();
  useEffect(focusFirst, []);

  const save = () => {
    if (refused) return;
    onSave(storedSaving({ ...choices, imageTemplate, noteTemplate, restartsDaily: daily }));
  };

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    // The window's shortcuts (Ctrl+V above all) must not see keys typed here.
    event.stopPropagation();
    if (isComposing(event)) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Tab') {
      cycleFocus(event, cardRef.current, CONTROLS);
    } else if (isCommitEnter(event) && event.target instanceof HTMLInputElement) {
      event.preventDefault();
      save();
    }
  };

  const setFormat = (format: ImageFormat) =>
    change({ format, quality: format === 'png' ? choices.quality : DEFAULT_QUALITY[format] });

  return (
    <ModalDialog
      titleId="holster-settings-title"
      title="Names and format"
      target={holster.name}
      cardRef={cardRef}
      refocus={focusFirst}
      onKeyDown={onKeyDown}
      cardClass="holster-settings"
    >
        <div class="save-dialog-body holster-settings-body text-xxs">
          <TemplateField
            label="Image name"
            value={choices.imageTemplate}
            placeholder={DEFAULT_IMAGE_TEMPLATE}
            onInput={(imageTemplate) => change({ imageTemplate })}
          />
          <ExampleLine
            label="Image name"
            example={imageExample}
            extension={imageExtension(choices.format)}
          />
          <TemplateField
            label="Note name"
            value={choices.noteTemplate}
            placeholder={DEFAULT_NOTE_TEMPLATE}
            onInput={(noteTemplate) => change({ noteTemplate })}
          />
          <ExampleLine label="Note name" example={noteExample} extension=".txt" />
          <p class="holster-settings-help">
            {'{YYYY} {YY} {MM} {DD} {hh} {mm} {ss}: date and time. ' +
              '{n}: a counter that goes on from the files in the folder, once in a name.'}
          </p>
          <label class="holster-settings-row">
            <span class="holster-settings-label">Counter digits</span>
            <input
              type="number"
              class="holster-settings-number"
              min={1}
              max={MAX_COUNTER_WIDTH}
              value={choices.counterWidth}
              onInput={(event) => {
                const width = Number(event.currentTarget.value);
                if (Number.isInteger(width) && width >= 1 && width <= MAX_COUNTER_WIDTH) {
                  change({ counterWidth: width });
                }
              }}
            />
          </label>
          <label class="holster-settings-row">
            <input
              type="checkbox"
              checked={daily}
              onChange={(event) => change({ restartsDaily: event.currentTarget.checked })}
            />
            <span>Restart the counter each day</span>
          </label>
          <label class="holster-settings-row">
            <span class="holster-settings-label">Image format</span>
            <select
              class="holster-settings-select"
              value={choices.format}
              onChange={(event) => setFormat(event.currentTarget.value as ImageFormat)}
            >
              {IMAGE_FORMATS.map((format) => (
                <option key={format} value={format}>
                  {FORMAT_LABELS[format]}
                </option>
              ))}
            </select>
          </label>
          {choices.format !== 'png' && (
            <label class="holster-settings-row">
              <span class="holster-settings-label">Quality</span>
              <input
                type="range"
                class="holster-settings-range"
                aria-label="Quality"
                min={1}
                max={100}
                value={choices.quality}
                onInput={(event) => change({ quality: Number(event.currentTarget.value) })}
              />
              <span class="holster-settings-quality">{choices.quality}</span>
            </label>
          )}
        </div>
        <div class="save-dialog-footer">
          <button type="button" class="save-dialog-cancel transition-fast" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            class="save-dialog-save transition-fast"
            aria-disabled={refused}
            onClick={save}
          >
            Save
          </button>
        </div>
    </ModalDialog>
  );
}
