import { buttonClass, type ButtonProps } from './PrimaryButton';

export function SecondaryButton({ className, type: _type, ...rest }: ButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      className={buttonClass(
        'border border-hairline-2 bg-surface-2 font-medium text-ink-2 hover:enabled:bg-surface-3 hover:enabled:text-ink',
        className,
      )}
    />
  );
}

export default SecondaryButton;
