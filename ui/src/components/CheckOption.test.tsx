import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { CheckOption } from './CheckOption';

describe('CheckOption', () => {
  it('a click anywhere on the card toggles; disabled does nothing', () => {
    const onChange = vi.fn();
    const { rerender } = render(<CheckOption checked={false} onChange={onChange} label="Rótulo" hint="Dica" />);
    fireEvent.click(screen.getByText('Dica'));
    expect(onChange).toHaveBeenLastCalledWith(true);
    rerender(<CheckOption checked onChange={onChange} label="Rótulo" />);
    fireEvent.click(screen.getByText('Rótulo'));
    expect(onChange).toHaveBeenLastCalledWith(false);
    expect(screen.queryByText('Dica')).toBeNull();
    onChange.mockClear();
    rerender(<CheckOption checked={false} onChange={onChange} label="Rótulo" disabled />);
    fireEvent.click(screen.getByText('Rótulo'));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByText('Rótulo').closest('label')!.className).toContain('opacity-55');
  });
});
