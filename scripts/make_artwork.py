#!/usr/bin/python3
"""Draws the client's artwork into assets/: title strips, the wait picture, the picture
buttons of the bottom bar (up, over, down, disabled) and the small icons, each once at its
size and once at twice it ("name@2x.png") for screens scaled 150 % and 200 %.

Run it again after changing a drawing; the PNGs it writes are committed. Needs python3-pil
and fonts-nanum (both installed by scripts/setup.sh).

    /usr/bin/python3 scripts/make_artwork.py
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SS = 4  # everything is drawn this many times larger, then reduced, for smooth edges
RATIO = 1  # the pixel ratio the pictures are being written for (1, then 2)

FONT_DIR = "/usr/share/fonts/truetype/nanum"
FONT_BOLD = os.path.join(FONT_DIR, "NanumSquareB.ttf")
FONT_REGULAR = os.path.join(FONT_DIR, "NanumSquareR.ttf")
FONT_TITLE = os.path.join(FONT_DIR, "NanumSquareRoundB.ttf")

# The dark theme of the main window.
WINDOW = (82, 82, 82)
PANEL = (48, 48, 48)
BORDER = (67, 67, 67)
ACCENT = (34, 139, 207)
YELLOW = (221, 205, 4)
SILVER = (192, 192, 192)


def font(path, size):
    return ImageFont.truetype(path, size * SS)


def canvas(w, h, fill=(0, 0, 0, 0)):
    img = Image.new("RGBA", (w * SS, h * SS), fill)
    return img, ImageDraw.Draw(img)


def finish(img, w, h):
    return img.resize((w * RATIO, h * RATIO), Image.LANCZOS)


def save(img, rel):
    if RATIO != 1:
        stem, ext = os.path.splitext(rel)
        rel = f"{stem}@{RATIO}x{ext}"
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    return rel


def vertical_gradient(w, h, top, bottom):
    grad = Image.new("RGBA", (w, h))
    px = grad.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,)
        for x in range(w):
            px[x, y] = c
    return grad


def rounded_mask(w, h, radius):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=255)
    return mask


def text_centre(draw, box, text, fnt, fill, dy=0):
    x0, y0, x1, y1 = box
    l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
    x = x0 + (x1 - x0 - (r - l)) / 2 - l
    y = y0 + (y1 - y0 - (b - t)) / 2 - t + dy
    draw.text((x, y), text, font=fnt, fill=fill)


# ---------------------------------------------------------------- logo and title strips

def draw_logo(draw, cx, cy, r, colour):
    """A print-stack mark: two offset photo cards with a small sun and hill."""
    s = r * 2
    back = (cx - r * 0.75, cy - r * 0.95, cx + r * 0.95, cy + r * 0.55)
    draw.rounded_rectangle(back, radius=s * 0.08, fill=(255, 255, 255, 70))
    front = (cx - r * 0.95, cy - r * 0.6, cx + r * 0.75, cy + r * 0.95)
    draw.rounded_rectangle(front, radius=s * 0.08, fill=colour)
    fx0, fy0, fx1, fy1 = front
    inset = s * 0.07
    inner = (fx0 + inset, fy0 + inset, fx1 - inset, fy1 - inset)
    draw.rectangle(inner, fill=(30, 44, 58, 255))
    ix0, iy0, ix1, iy1 = inner
    sun_r = (ix1 - ix0) * 0.12
    draw.ellipse((ix1 - sun_r * 3.2, iy0 + sun_r * 0.9, ix1 - sun_r * 1.2, iy0 + sun_r * 2.9),
                 fill=YELLOW + (255,))
    draw.polygon([(ix0, iy1), (ix0 + (ix1 - ix0) * 0.38, iy0 + (iy1 - iy0) * 0.45),
                  (ix0 + (ix1 - ix0) * 0.62, iy0 + (iy1 - iy0) * 0.72),
                  (ix0 + (ix1 - ix0) * 0.78, iy0 + (iy1 - iy0) * 0.58), (ix1, iy1)],
                 fill=ACCENT + (255,))


def title_strip(rel, subtitle, w=330, h=44):
    img, d = canvas(w, h)
    draw_logo(d, 24 * SS, 22 * SS, 14 * SS, (245, 245, 245, 255))
    name = font(FONT_TITLE, 19)
    d.text((46 * SS, 8 * SS), "브림베일", font=name, fill=(250, 250, 250, 255))
    l, t, r, b = d.textbbox((46 * SS, 8 * SS), "브림베일", font=name)
    sub = font(FONT_BOLD, 13)
    d.text((r + 8 * SS, 13 * SS), subtitle, font=sub, fill=YELLOW + (255,))
    return save(finish(img, w, h), rel)


# ---------------------------------------------------------------- wait picture

def wait_picture(rel, w=297, h=85):
    img, d = canvas(w, h)
    box = (0, 0, w * SS - 1, h * SS - 1)
    grad = vertical_gradient(w * SS, h * SS, (70, 70, 72), (40, 40, 42))
    img.paste(grad, (0, 0), rounded_mask(w * SS, h * SS, 10 * SS))
    d.rounded_rectangle(box, radius=10 * SS, outline=(110, 110, 112, 255), width=SS)
    # A ring of twelve dots fading round, like a spinner caught in one moment.
    cx, cy, rr = 44 * SS, h * SS / 2, 18 * SS
    for i in range(12):
        a = 2 * math.pi * i / 12 - math.pi / 2
        alpha = int(60 + 195 * (i / 11))
        dr = 3.2 * SS
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        d.ellipse((x - dr, y - dr, x + dr, y + dr), fill=ACCENT + (alpha,))
    d.text((80 * SS, 22 * SS), "잠시만 기다려 주세요", font=font(FONT_BOLD, 17),
           fill=(245, 245, 245, 255))
    d.text((80 * SS, 48 * SS), "작업을 처리하고 있습니다...", font=font(FONT_REGULAR, 12),
           fill=SILVER + (255,))
    return save(finish(img, w, h), rel)


# ---------------------------------------------------------------- picture buttons

STATE_SHADES = {
    # state: (gradient top, gradient bottom, text colour, border)
    "primary": {
        "up": ((52, 160, 226), (26, 112, 176), (255, 255, 255), (20, 90, 140)),
        "over": ((78, 182, 240), (38, 132, 198), (255, 255, 255), (30, 110, 170)),
        "down": ((22, 98, 156), (36, 128, 190), (230, 240, 250), (16, 70, 110)),
        "disabled": ((88, 96, 104), (72, 78, 86), (140, 146, 152), (60, 64, 70)),
    },
    "plain": {
        "up": ((104, 104, 106), (70, 70, 72), (240, 240, 240), (40, 40, 42)),
        "over": ((126, 126, 128), (86, 86, 88), (255, 255, 255), (46, 46, 48)),
        "down": ((58, 58, 60), (80, 80, 82), (220, 220, 220), (30, 30, 32)),
        "disabled": ((76, 76, 78), (64, 64, 66), (130, 130, 130), (52, 52, 54)),
    },
}


def draw_glyph(d, kind, cx, cy, size, colour):
    s = size
    if kind == "next":
        d.polygon([(cx - s * 0.35, cy - s * 0.5), (cx + s * 0.45, cy), (cx - s * 0.35, cy + s * 0.5)],
                  fill=colour)
    elif kind == "back":
        d.polygon([(cx + s * 0.35, cy - s * 0.5), (cx - s * 0.45, cy), (cx + s * 0.35, cy + s * 0.5)],
                  fill=colour)
    elif kind == "plus":
        t = s * 0.16
        d.rectangle((cx - s * 0.5, cy - t, cx + s * 0.5, cy + t), fill=colour)
        d.rectangle((cx - t, cy - s * 0.5, cx + t, cy + s * 0.5), fill=colour)
    elif kind == "trash":
        t = s * 0.12
        d.rectangle((cx - s * 0.5, cy - s * 0.42, cx + s * 0.5, cy - s * 0.42 + t), fill=colour)
        d.rectangle((cx - s * 0.15, cy - s * 0.58, cx + s * 0.15, cy - s * 0.42), fill=colour)
        d.polygon([(cx - s * 0.38, cy - s * 0.22), (cx + s * 0.38, cy - s * 0.22),
                   (cx + s * 0.3, cy + s * 0.55), (cx - s * 0.3, cy + s * 0.55)], fill=colour)
    elif kind == "cross":
        t = int(s * 0.16)
        d.line([(cx - s * 0.4, cy - s * 0.4), (cx + s * 0.4, cy + s * 0.4)], fill=colour, width=t)
        d.line([(cx - s * 0.4, cy + s * 0.4), (cx + s * 0.4, cy - s * 0.4)], fill=colour, width=t)
    elif kind == "cart":
        t = s * 0.12
        d.line([(cx - s * 0.6, cy - s * 0.5), (cx - s * 0.4, cy - s * 0.5), (cx - s * 0.2, cy + s * 0.25),
                (cx + s * 0.5, cy + s * 0.25)], fill=colour, width=int(t))
        d.polygon([(cx - s * 0.3, cy - s * 0.3), (cx + s * 0.6, cy - s * 0.3), (cx + s * 0.45, cy + s * 0.12),
                   (cx - s * 0.18, cy + s * 0.12)], fill=colour)
        for x in (cx - s * 0.1, cx + s * 0.4):
            d.ellipse((x - t, cy + s * 0.38, x + t, cy + s * 0.38 + 2 * t), fill=colour)


def picture_button(name, caption, glyph, style, w, h, glyph_after=False):
    written = []
    for state, (top, bottom, text, border) in STATE_SHADES[style].items():
        img, d = canvas(w, h)
        W, H = w * SS, h * SS
        grad = vertical_gradient(W, H, top, bottom)
        img.paste(grad, (0, 0), rounded_mask(W, H, 5 * SS))
        d.rounded_rectangle((0, 0, W - 1, H - 1), radius=5 * SS, outline=border + (255,), width=SS)
        if state != "down":  # a thin highlight along the top edge
            d.line([(6 * SS, 2 * SS), (W - 6 * SS, 2 * SS)], fill=(255, 255, 255, 46), width=SS)
        fnt = font(FONT_BOLD, 12)
        l, t, r, b = d.textbbox((0, 0), caption, font=fnt)
        gs = 10 * SS
        gap = 6 * SS
        total = (r - l) + gap + gs
        x0 = (W - total) / 2
        dy = SS if state == "down" else 0
        colour = text + (255,)
        if glyph_after:
            tx, gx = x0, x0 + (r - l) + gap + gs / 2
        else:
            gx, tx = x0 + gs / 2, x0 + gs + gap
        draw_glyph(d, glyph, gx, H / 2 + dy, gs, colour)
        d.text((tx - l, (H - (b - t)) / 2 - t + dy), caption, font=fnt, fill=colour)
        written.append(save(finish(img, w, h), f"buttons/{name}_{state}.png"))
    return written


# ---------------------------------------------------------------- upload window

def upload_background(rel, w=415, h=224):
    """The whole client area of the upload window (Image2): dark, with a blue rim and a
    lighter strip where the progress texts and bars sit."""
    img, d = canvas(w, h)
    img.paste(vertical_gradient(w * SS, h * SS, (58, 60, 64), (34, 35, 38)), (0, 0))
    d.rectangle((0, 0, w * SS - 1, h * SS - 1), outline=(0, 128, 255, 255), width=SS)
    d.rectangle((SS, SS, w * SS - 2 * SS, 3 * SS), fill=(0, 128, 255, 255))
    # The banner's bed and the strip behind the thumbnail, bars and texts.
    d.rectangle((9 * SS, 14 * SS, 407 * SS, 92 * SS), fill=(24, 24, 26, 255))
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    o = ImageDraw.Draw(over)  # translucent parts are blended, not written over
    o.rounded_rectangle((148 * SS, 104 * SS, 409 * SS, 187 * SS), radius=5 * SS,
                        fill=(255, 255, 255, 18), outline=(255, 255, 255, 36), width=SS)
    o.line([(8 * SS, 99 * SS), (407 * SS, 99 * SS)], fill=(255, 255, 255, 40), width=SS)
    img = Image.alpha_composite(img, over)
    return save(finish(img, w, h), rel)


def upload_banner(rel, w=396, h=76):
    """Stand-in for the service's banner page until the embedded web view shows it."""
    img, d = canvas(w, h)
    img.paste(vertical_gradient(w * SS, h * SS, (20, 110, 190), (8, 52, 104)), (0, 0))
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    o = ImageDraw.Draw(over)
    for k in range(4):  # soft print cards fanned out on the right
        x = (300 + k * 20) * SS
        y = (12 + (k % 2) * 6) * SS
        o.rounded_rectangle((x, y, x + 30 * SS, y + 42 * SS), radius=3 * SS,
                            fill=(255, 255, 255, 40 + k * 14), outline=(255, 255, 255, 120), width=SS)
    img = Image.alpha_composite(img, over)
    d = ImageDraw.Draw(img)
    draw_logo(d, 36 * SS, 38 * SS, 22 * SS, (245, 245, 245, 255))
    d.text((70 * SS, 13 * SS), "브림베일 사진인화", font=font(FONT_TITLE, 20),
           fill=(255, 255, 255, 255))
    d.text((71 * SS, 45 * SS), "소중한 순간을 선명한 인화로 받아보세요", font=font(FONT_REGULAR, 12),
           fill=YELLOW + (255,))
    return save(finish(img, w, h), rel)


# ---------------------------------------------------------------- icons

def icon(rel, w, h, painter):
    img, d = canvas(w, h)
    painter(d, w * SS, h * SS)
    return save(finish(img, w, h), rel)


def paint_tick(d, W, H):
    d.ellipse((0, 0, W - 1, H - 1), fill=(46, 170, 82, 255), outline=(255, 255, 255, 255), width=SS * 2)
    d.line([(W * 0.27, H * 0.52), (W * 0.44, H * 0.69), (W * 0.74, H * 0.33)],
           fill=(255, 255, 255, 255), width=int(W * 0.13), joint="curve")


def paint_view_thumbs(d, W, H):
    g = W * 0.1
    cell = (W - 3 * g) / 2
    for i in range(2):
        for j in range(2):
            x, y = g + i * (cell + g) - g / 2, g + j * (cell + g) - g / 2
            d.rounded_rectangle((x, y, x + cell, y + cell), radius=W * 0.06, fill=SILVER + (255,))


def paint_view_report(d, W, H):
    for k in range(4):
        y = H * (0.14 + k * 0.22)
        d.rounded_rectangle((W * 0.06, y, W * 0.22, y + H * 0.13), radius=W * 0.03, fill=SILVER + (255,))
        d.rounded_rectangle((W * 0.3, y, W * 0.94, y + H * 0.13), radius=W * 0.03, fill=SILVER + (255,))


def paint_select_all(d, W, H):
    d.rounded_rectangle((W * 0.08, H * 0.08, W * 0.92, H * 0.92), radius=W * 0.14,
                        outline=SILVER + (255,), width=int(W * 0.08))
    d.line([(W * 0.27, H * 0.52), (W * 0.44, H * 0.69), (W * 0.74, H * 0.33)], fill=ACCENT + (255,),
           width=int(W * 0.13), joint="curve")


def paint_select_empty(d, W, H):
    d.rounded_rectangle((W * 0.08, H * 0.08, W * 0.92, H * 0.92), radius=W * 0.14,
                        outline=SILVER + (255,), width=int(W * 0.08))


def paint_select_none(d, W, H):
    paint_select_empty(d, W, H)
    t = W * 0.06
    d.rectangle((W * 0.3, H / 2 - t, W * 0.7, H / 2 + t), fill=SILVER + (255,))


def paint_add(d, W, H):
    d.ellipse((0, 0, W - 1, H - 1), fill=ACCENT + (255,))
    draw_glyph(d, "plus", W / 2, H / 2, W * 0.55, (255, 255, 255, 255))


def paint_remove(d, W, H):
    d.ellipse((0, 0, W - 1, H - 1), fill=(190, 64, 56, 255))
    t = W * 0.09
    d.rectangle((W * 0.24, H / 2 - t, W * 0.76, H / 2 + t), fill=(255, 255, 255, 255))


def paint_down_arrow(d, W, H):
    d.polygon([(W * 0.2, H * 0.35), (W * 0.8, H * 0.35), (W * 0.5, H * 0.7)], fill=YELLOW + (255,))


def paint_app_icon(d, W, H):
    d.rounded_rectangle((0, 0, W - 1, H - 1), radius=W * 0.2, fill=(48, 48, 48, 255))
    draw_logo(d, W / 2, H / 2, W * 0.36, (245, 245, 245, 255))


def upload_window_art():
    files = [upload_background("upload/Image2.png"), upload_banner("upload/banner.png")]
    files += picture_button("ImageButton1", "취소", "cross", "plain", 71, 25)
    return files


def main():
    global RATIO
    files = []
    for RATIO in (1, 2):
        files += draw_all()
    RATIO = 1

    with open(os.path.join(ROOT, "assets.qrc"), "w", encoding="utf-8") as qrc:
        qrc.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for f in sorted(files):
            qrc.write(f"  <file>{f}</file>\n")
        qrc.write("</qresource>\n</RCC>\n")
    print(f"wrote {len(files)} pictures and assets.qrc into {os.path.normpath(ROOT)}")


def draw_all():
    files = []
    files.append(title_strip("title/imgTitle.png", "사진인화"))
    files.append(title_strip("title/imgTitleOrder.png", "인화주문"))
    files.append(wait_picture("wait/wait.png"))
    files += picture_button("btnNextStep", "인화주문하기", "next", "primary", 128, 27, glyph_after=True)
    files += picture_button("btnReturnExplore", "편집 마치기", "back", "plain", 118, 27)
    files += picture_button("btnOderDel", "전체삭제", "trash", "plain", 100, 27)
    files += picture_button("btnOderAdd", "사진추가", "plus", "plain", 100, 27)
    files += picture_button("btnOderNext", "주문하기", "next", "primary", 108, 27, glyph_after=True)
    files += upload_window_art()
    files.append(icon("icons/tick.png", 18, 18, paint_tick))
    files.append(icon("icons/view_thumbs.png", 20, 20, paint_view_thumbs))
    files.append(icon("icons/view_report.png", 20, 20, paint_view_report))
    files.append(icon("icons/select_all.png", 20, 20, paint_select_all))
    files.append(icon("icons/select_empty.png", 20, 20, paint_select_empty))
    files.append(icon("icons/select_none.png", 20, 20, paint_select_none))
    files.append(icon("icons/add.png", 20, 20, paint_add))
    files.append(icon("icons/remove.png", 20, 20, paint_remove))
    files.append(icon("icons/combo_arrow.png", 12, 12, paint_down_arrow))
    files.append(icon("icons/brimvale.png", 64, 64, paint_app_icon))
    return files


if __name__ == "__main__":
    sys.exit(main())
