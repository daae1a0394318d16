import { useId } from 'react';

export interface CheckOptionProps {
  checked: boolean;
  onChange: (value: boolean) => void;
  label: string;
  hint?: string;
  disabled?: boolean;
}

export function CheckOption({ checked, onChange, label, hint, disabled }: CheckOptionProps) {
  const id = useId();
  return (
    <label
      className={
        'flex items-start gap-2.5 rounded-(--r-ctl) border border-hairline bg-surface-1 px-3 py-2.5 ' +
        'transition-colors duration-(--t-fast) ' +
        (disabled ? 'cursor-default opacity-55' : 'cursor-pointer hover:bg-surface-2')
      }
    >
      <input
        type="checkbox"
        className="mt-0.5 h-3.5 w-3.5 shrink-0 accent-acc"
        checked={checked}
        aria-labelledby={`${id}-label`}
        aria-describedby={hint !== undefined ? `${id}-hint` : undefined}
        disabled={disabled}
        onChange={(e) => onChange(e.target.checked)}
      />
      <span className="flex min-w-0 flex-col gap-0.5">
        <span id={`${id}-label`} className="text-[12.5px] font-medium text-ink">
          {label}
        </span>
        {hint !== undefined && (
          <span id={`${id}-hint`} className="text-[11px] leading-snug text-muted">
            {hint}
          </span>
        )}
      </span>
    </label>
  );
}

export default CheckOption;
