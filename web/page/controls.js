// The control panel, generated from the parameter table: one fieldset per group (Text, Ink, Look,
// in table order), one row per control. Numbers get a slider and a number field, options a
// list, toggles a checkbox, events a button, texts a text field, and a colour's three channels
// one colour picker. Every row names the host parameters it drives (data-params) so the page can
// be checked against the plug-in's own parameter list. A control that changes nothing with the
// current values (the effect's look resolution tells, see StudioEngine.inertControls) is dimmed
// and says why under its row.

import { colorHex, parseHex } from "./url_state.js";

function element(tag, props = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === "dataset") Object.assign(node.dataset, value);
    else if (key in node) node[key] = value;
    else node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

// Builds the panel into `container`. onSet(index, value) applies one value (it may be a promise);
// onCommit() runs after a user change is complete (URL update, redraw).
export function buildControls(container, params, engine, onSet, onCommit) {
  container.replaceChildren();
  const groups = new Map();
  const refreshers = [];
  const reachNotes = new Map();  // host index of a row's first parameter -> [row, note]
  let lastTextRow = null;
  for (let i = 0; i < params.length; ++i) {
    const p = params[i];
    if (p.kind === "green" || p.kind === "blue") continue;
    const groupName = p.group || "Other";
    if (!groups.has(groupName)) {
      const fieldset = element("fieldset", { className: "group" }, [element("legend", { textContent: groupName })]);
      container.append(fieldset);
      groups.set(groupName, fieldset);
    }
    const id = "param-" + i;
    const row = element("div", { className: "row kind-" + p.kind });
    const label = element("label", { htmlFor: id, textContent: p.name });
    row.append(label);
    const driven = p.kind === "red" ? [p, params[i + 1], params[i + 2]] : [p];
    row.dataset.params = JSON.stringify(driven.map((d) => d.index));
    const set = async (index, value) => {
      await onSet(index, value);
      onCommit();
    };

    if (p.kind === "text" || p.kind === "file") {
      const input = element("input", { id, type: "text", spellcheck: false, maxLength: 4096 });
      input.addEventListener("input", () => set(i, input.value));
      refreshers.push(() => { if (document.activeElement !== input) input.value = engine.value(i); });
      row.append(input);
      lastTextRow = row;
    } else if (p.kind === "option") {
      const select = element("select", { id }, p.labels.map((l, at) => element("option", { value: at, textContent: l })));
      select.addEventListener("change", () => set(i, Number(select.value)));
      refreshers.push(() => { select.value = String(Math.floor(engine.value(i) + 0.5)); });
      row.append(select);
    } else if (p.kind === "toggle") {
      const box = element("input", { id, type: "checkbox" });
      box.addEventListener("change", () => set(i, box.checked ? 1 : 0));
      refreshers.push(() => { box.checked = engine.value(i) >= 0.5; });
      row.append(box);
    } else if (p.kind === "event") {
      const button = element("button", { id, type: "button", textContent: "Trigger" });
      button.addEventListener("click", async () => {
        await onSet(i, 1);
        await onSet(i, 0);
        onCommit();
      });
      row.append(button);
    } else if (p.kind === "red") {
      const picker = element("input", { id, type: "color" });
      picker.addEventListener("input", async () => {
        const rgb = parseHex(picker.value);
        for (let c = 0; c < 3; ++c) await onSet(i + c, rgb[c]);
        onCommit();
      });
      refreshers.push(() => { picker.value = colorHex(engine.value(i), engine.value(i + 1), engine.value(i + 2)); });
      row.append(picker);
    } else {
      const step = (p.max - p.min) / 1000;
      const slider = element("input", { id, type: "range", min: p.min, max: p.max, step });
      const number = element("input", { type: "number", min: p.min, max: p.max, step, className: "number",
                                        "aria-label": p.name + " value" });
      slider.addEventListener("input", () => { number.value = slider.value; set(i, Number(slider.value)); });
      number.addEventListener("change", () => {
        const value = Math.min(p.max, Math.max(p.min, Number(number.value)));
        if (Number.isFinite(value)) set(i, value);
      });
      refreshers.push(() => {
        const value = engine.value(i);
        slider.value = value;
        if (document.activeElement !== number) number.value = Number(value.toPrecision(4));
      });
      row.append(slider, number);
    }
    label.title = describe(p, driven);
    const reach = element("p", { id: id + "-reach", className: "reach", hidden: true });
    row.append(reach);
    row.querySelector("input, select, button")?.setAttribute("aria-describedby", reach.id);
    reachNotes.set(i, [row, reach]);
    groups.get(groupName).append(row);
  }
  // Under the title's lines: what the face cannot draw and what the line cuts off (app.js fills it).
  if (lastTextRow) {
    const note = element("p", { id: "text-note", className: "text-note", hidden: true });
    note.setAttribute("role", "status");
    lastTextRow.after(note);
  }
  const refresh = () => {
    refreshers.forEach((r) => r());
    const inert = engine.inertControls();
    for (const [index, [row, note]] of reachNotes) {
      const why = inert.get(index) || "";
      row.classList.toggle("inert", Boolean(why));
      note.textContent = why ? `No effect now: ${why}.` : "";
      note.hidden = !why;
    }
  };
  refresh();
  return { refresh };
}

function describe(p, driven) {
  if (p.kind === "option") return `${p.name}: ${p.labels.join(", ")}`;
  if (p.kind === "red") return `${driven.map((d) => d.name).join(", ")}: 0..1 each`;
  if (p.kind === "text" || p.kind === "file") return `${p.name}: text (default "${p.defaultText}")`;
  return `${p.name}: ${p.min} to ${p.max} (default ${p.default})`;
}

// The host parameters the controls drive, in panel order, as the page shows them.
export function describeControls(container, params) {
  const rows = [...container.querySelectorAll(".row")];
  return rows.flatMap((row) => JSON.parse(row.dataset.params).map((index) => {
    const p = params[index];
    return { index, name: p.name, kind: p.kind, group: p.group, default: p.default,
             defaultText: p.defaultText, min: p.min, max: p.max, labels: p.labels };
  }));
}
