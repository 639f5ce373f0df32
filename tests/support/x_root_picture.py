#!/usr/bin/python3
"""Writes the X server's picture of the whole screen as a binary PPM.

usage: x_root_picture.py DISPLAY OUT.ppm

The root window's pixels are read with one GetImage request.  On a screen
of colour indices each pixel takes its colour from the colormap of the
top-level window it lies in (the root's elsewhere), as a window manager
would install the colormap of the window in use; a screen of true colour
needs no colormap.  (xwd -root means to do the same, but gives a window
lying wholly inside another window with a colormap of its own as black, and
Wine gives every window a colormap of its own.)  Handles the root visuals of
the test screens: TrueColor of 32 bits per pixel and 8-bit pseudo, static and
grey colour.
"""
import sys

from Xlib import X, display, error


def root_visual(screen):
    for depth in screen.allowed_depths:
        for visual in depth.visuals:
            if visual.visual_id == screen.root_visual:
                return visual
    raise ValueError("the root visual is not among the screen's visuals")


def pixel_format(conn, depth):
    for f in conn.display.info.pixmap_formats:
        if f.depth == depth:
            return f.bits_per_pixel, f.scanline_pad
    raise ValueError("no pixmap format for depth %d" % depth)


def mask_byte(mask, little_endian):
    """Which byte of a 32-bit pixel a colour mask of 8 bits takes."""
    for index in range(4):
        if mask == 0xFF << (8 * index):
            return index if little_endian else 3 - index
    raise ValueError("colour mask 0x%x is not one byte of the pixel" % mask)


def true_colour(data, width, height, stride, visual, little_endian):
    red, green, blue = (mask_byte(m, little_endian) for m in (visual.red_mask, visual.green_mask, visual.blue_mask))
    out = bytearray(width * height * 3)
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        line = memoryview(out)[y * width * 3:(y + 1) * width * 3]
        line[0::3] = row[red::4]
        line[1::3] = row[green::4]
        line[2::3] = row[blue::4]
    return bytes(out)


def colour_tables(colormap):
    colours = colormap.query_colors(list(range(256)))
    return [bytes(getattr(c, channel) >> 8 for c in colours) for channel in ("red", "green", "blue")]


def colormap_areas(screen, width, height):
    """(left, top, right, bottom, colormap) from the root up, each top-level
    window that shows on the screen over the ones before it."""
    root_map = screen.root.get_attributes().colormap or screen.default_colormap
    areas = [(0, 0, width, height, root_map)]
    for window in screen.root.query_tree().children:  # bottom to top
        attributes = window.get_attributes()
        if attributes.map_state != X.IsViewable or attributes.win_class != X.InputOutput:
            continue
        g = window.get_geometry()
        left, top = max(g.x, 0), max(g.y, 0)
        right = min(g.x + g.width + 2 * g.border_width, width)
        bottom = min(g.y + g.height + 2 * g.border_width, height)
        if left < right and top < bottom:
            areas.append((left, top, right, bottom, attributes.colormap or root_map))
    return areas


def indexed_colour(data, width, height, stride, areas):
    out = bytearray(width * height * 3)
    tables = {}
    for left, top, right, bottom, colormap in areas:
        if colormap.id not in tables:
            tables[colormap.id] = colour_tables(colormap)
        table = tables[colormap.id]
        for y in range(top, bottom):
            row = bytes(data[y * stride + left:y * stride + right])
            line = memoryview(out)[(y * width + left) * 3:(y * width + right) * 3]
            for k in range(3):
                line[k::3] = row.translate(table[k])
    return bytes(out)


def picture(name):
    conn = display.Display(name)
    screen = conn.screen()
    width, height = screen.width_in_pixels, screen.height_in_pixels
    visual = root_visual(screen)
    bits, pad = pixel_format(conn, screen.root_depth)
    stride = (width * bits + pad - 1) // pad * pad // 8
    image = screen.root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    little_endian = conn.display.info.image_byte_order == X.LSBFirst
    if visual.visual_class == X.TrueColor and bits == 32:
        rgb = true_colour(image.data, width, height, stride, visual, little_endian)
    elif visual.visual_class in (X.PseudoColor, X.StaticColor, X.GrayScale, X.StaticGray) and bits == 8:
        rgb = indexed_colour(image.data, width, height, stride, colormap_areas(screen, width, height))
    else:
        raise ValueError("visual class %d with %d bits per pixel is not handled" % (visual.visual_class, bits))
    return width, height, rgb


def main(argv):
    if len(argv) != 3:
        print("usage: x_root_picture.py DISPLAY OUT.ppm", file=sys.stderr)
        return 2
    try:
        width, height, rgb = picture(argv[1])
    except (error.DisplayError, error.XError, ValueError, OSError) as e:
        print("x_root_picture.py: %s" % e, file=sys.stderr)
        return 1
    try:
        with open(argv[2], "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (width, height))
            out.write(rgb)
    except OSError as e:
        print("x_root_picture.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
