// The module's pop-up menus as HTML: one list a level, submenus beside
// their item, dividers, checked and grayed items. The pointer or the keys
// (arrows, Return, Escape) choose; a press outside dismisses. show()
// resolves with the chosen item's id, or 0 when the menu was dismissed.

const kSubmenuOverlap = 2;  // CSS pixels a submenu lies over its parent

export class MenuPopup {
  constructor(layer) {
    this.layer = layer;
    this.levels = [];  // open lists, the top menu first: { element, items, active }
    this.finish = null;
    this.onKey = (event) => this.handleKey(event);
    this.onPressOutside = (event) => {
      if (!this.levels.some((level) => level.element.contains(event.target))) {
        event.preventDefault();
        event.stopPropagation();
        this.close(0);
      }
    };
  }

  get open() { return this.finish !== null; }

  show(menu, x, y) {
    if (this.open) this.close(0);
    this.restoreFocus = document.activeElement;
    return new Promise((resolve) => {
      this.finish = resolve;
      this.openLevel(menu.items, x, y, null);
      document.addEventListener("keydown", this.onKey, true);
      document.addEventListener("pointerdown", this.onPressOutside, true);
    });
  }

  close(id) {
    if (!this.open) return;
    document.removeEventListener("keydown", this.onKey, true);
    document.removeEventListener("pointerdown", this.onPressOutside, true);
    this.closeLevelsFrom(0);
    const finish = this.finish;
    this.finish = null;
    if (this.restoreFocus && this.restoreFocus.focus) this.restoreFocus.focus();
    finish(id);
  }

  openLevel(items, x, y, parentRow) {
    const element = document.createElement("ul");
    element.className = "menu";
    element.setAttribute("role", "menu");
    element.tabIndex = -1;
    const level = { element, items, rows: [], active: -1 };
    const depth = this.levels.length;
    items.forEach((item, index) => {
      const row = document.createElement("li");
      if (item.divider) {
        row.className = "menu-divider";
        row.setAttribute("role", "separator");
      } else {
        row.className = "menu-item";
        row.setAttribute("role", item.checked ? "menuitemcheckbox" : "menuitem");
        if (item.checked) row.setAttribute("aria-checked", "true");
        if (item.grayed) row.setAttribute("aria-disabled", "true");
        if (item.items) row.setAttribute("aria-haspopup", "menu");
        row.innerHTML = '<span class="mark"></span><span class="caption"></span>';
        row.querySelector(".mark").textContent = item.checked ? "\u2713" : "";
        row.querySelector(".caption").textContent = item.text;
        if (item.items) {
          const arrow = document.createElement("span");
          arrow.className = "arrow";
          arrow.textContent = "\u25B8";
          row.append(arrow);
        }
        row.addEventListener("pointerenter", () => this.activate(depth, index, true));
        row.addEventListener("click", () => this.choose(depth, index));
      }
      level.rows.push(row);
      element.append(row);
    });
    this.layer.append(element);
    this.levels.push(level);
    this.place(element, x, y, parentRow);
    element.focus({ preventScroll: true });
    return level;
  }

  // Inside the window: a submenu beside its row, to the right when there is
  // room and to the left of its parent otherwise.
  place(element, x, y, parentRow) {
    const width = element.offsetWidth;
    const height = element.offsetHeight;
    let left = x;
    let top = y;
    if (parentRow) {
      const row = parentRow.getBoundingClientRect();
      const parent = parentRow.parentElement.getBoundingClientRect();
      left = parent.right - kSubmenuOverlap;
      top = row.top;
      if (left + width > innerWidth) left = parent.left - width + kSubmenuOverlap;
    } else if (left + width > innerWidth) {
      left = innerWidth - width;
    }
    if (top + height > innerHeight) top = innerHeight - height;
    element.style.left = `${Math.max(0, left)}px`;
    element.style.top = `${Math.max(0, top)}px`;
  }

  closeLevelsFrom(depth) {
    for (const level of this.levels.splice(depth)) level.element.remove();
  }

  // Makes a row the active one of its level; with the pointer, a submenu
  // row also opens its submenu.
  activate(depth, index, byPointer) {
    if (depth >= this.levels.length) return;
    this.closeLevelsFrom(depth + 1);
    const level = this.levels[depth];
    level.rows.forEach((row, at) => row.classList.toggle("active", at === index));
    level.active = index;
    level.element.focus({ preventScroll: true });
    const item = level.items[index];
    if (byPointer && item && item.items && !item.grayed) this.openSubmenu(depth);
  }

  openSubmenu(depth) {
    const level = this.levels[depth];
    const item = level.items[level.active];
    return this.openLevel(item.items, 0, 0, level.rows[level.active]);
  }

  closeSubmenu(depth) {
    this.closeLevelsFrom(depth);
    this.levels[depth - 1].element.focus({ preventScroll: true });
  }

  choose(depth, index) {
    const item = this.levels[depth]?.items[index];
    if (!item || item.divider || item.grayed) return;
    if (item.items) {
      this.activate(depth, index, false);
      this.openSubmenu(depth);
      this.moveActive(depth + 1, 1);
      return;
    }
    this.close(item.id);
  }

  // The next row that is not a divider, downwards (1) or upwards (-1).
  moveActive(depth, step) {
    const level = this.levels[depth];
    const count = level.items.length;
    let index = level.active;
    for (let tries = 0; tries < count; ++tries) {
      index = (index + step + count) % count;
      if (!level.items[index].divider) {
        this.activate(depth, index, false);
        return;
      }
    }
  }

  handleKey(event) {
    const depth = this.levels.length - 1;
    const level = this.levels[depth];
    switch (event.key) {
      case "ArrowDown": this.moveActive(depth, 1); break;
      case "ArrowUp": this.moveActive(depth, -1); break;
      case "ArrowRight": {
        const item = level.items[level.active];
        if (item && item.items && !item.grayed) this.choose(depth, level.active);
        break;
      }
      case "ArrowLeft":
        if (depth > 0) this.closeSubmenu(depth);
        break;
      case "Enter":
      case " ":
        if (level.active >= 0) this.choose(depth, level.active);
        break;
      // Escape steps back out of a submenu, and out of the top menu
      // dismisses it.
      case "Escape":
        if (depth > 0) this.closeSubmenu(depth);
        else this.close(0);
        break;
      case "Tab": this.close(0); break;
      default: break;
    }
    // Keys belong to the menu while it is open: none plays a note.
    event.preventDefault();
    event.stopPropagation();
  }
}
