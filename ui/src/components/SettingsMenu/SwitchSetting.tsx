import type { SettingControlProps } from './settingItems';

export function SwitchSetting({ item, value, unavailable, onChange }: SettingControlProps) {
  const on = value === true;
  const id = `setting-${item.key}`;
  return (
    <div class="settings-section__item">
      <div class="settings-section__row">
        <label class="settings-section__label" for={id}>
          {item.label}
        </label>
        <button
          id={id}
          type="button"
          role="switch"
          class={`settings-section__switch transition-fast${on ? ' is-on' : ''}`}
          aria-checked={on}
          disabled={unavailable !== undefined || value === undefined}
          data-setting={item.key}
          onClick={() => onChange(!on)}
        >
          <span class="settings-section__knob" aria-hidden="true" />
        </button>
      </div>
      {unavailable !== undefined && <p class="settings-section__note text-xxs">{unavailable}</p>}
    </div>
  );
}
