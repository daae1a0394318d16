import { buttonClass, type ButtonProps } from './PrimaryButton';

export function DangerButton({ className, type: _type, ...rest }: ButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      className={buttonClass(
        'border border-[rgba(var(--err-rgb),0.45)] bg-[rgba(var(--err-rgb),0.12)] font-[650] text-err ' +
          'hover:enabled:bg-[rgba(var(--err-rgb),0.2)]',
        className,
      )}
    />
  );
}

export default DangerButton;
