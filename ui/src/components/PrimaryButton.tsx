import type { ButtonHTMLAttributes } from 'react';

export type ButtonProps = ButtonHTMLAttributes<HTMLButtonElement>;

const BASE =
  'inline-flex items-center justify-center rounded-(--r-ctl) px-4 py-2 text-[12.5px] transition-colors ' +
  'duration-(--t-fast) disabled:cursor-not-allowed disabled:opacity-40';

export function buttonClass(own: string, extra?: string): string {
  return extra ? `${BASE} ${own} ${extra}` : `${BASE} ${own}`;
}

export function PrimaryButton({ className, type: _type, ...rest }: ButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      className={buttonClass(
        'bg-acc font-[650] text-on-acc hover:enabled:bg-acc-hover active:enabled:bg-acc-press',
        className,
      )}
    />
  );
}

export default PrimaryButton;
