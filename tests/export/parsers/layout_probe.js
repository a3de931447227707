// Injected into a copy of the results page: measures the laid-out page and
// leaves its findings as JSON in a pre element, layout-report, for the dumped
// DOM.
addEventListener("load", () => {
    const width = window.innerWidth;
    const describe = (el) => {
        const id = el.id ? "#" + el.id : "";
        const cls = el.getAttribute("class") ? "." + el.getAttribute("class").replace(/ /g, ".") : "";
        const text = el.children.length === 0 ? ` "${el.textContent.trim().slice(0, 30)}"` : "";
        return el.tagName.toLowerCase() + id + cls + text;
    };
    const wide = [];
    for (const el of document.body.querySelectorAll("*")) {
        const box = el.getBoundingClientRect();
        if (box.width === 0 && box.height === 0) continue;
        if (box.left < -0.5 || box.right > width + 0.5) {
            wide.push(`${describe(el)} from ${box.left.toFixed(1)} to ${box.right.toFixed(1)} px`);
        }
    }
    const numbers = (scope) =>
        [...scope.querySelectorAll('tbody td[data-label="Č."]')].map((td) => td.textContent);
    // The cells of a column with a value that show, whole, inside the
    // window's width.
    const shown = (scope, selector) =>
        [...scope.querySelectorAll(selector)].filter((td) => {
            if (td.textContent.trim() === "") return false;
            const box = td.getBoundingClientRect();
            return box.width > 0 && box.left >= -0.5 && box.right <= width + 0.5;
        }).length;
    const sections = {};
    for (const id of ["celkove-poradi", "probihajici-kolo", "startovni-listina"]) {
        const section = document.getElementById(id);
        if (section) {
            sections[id] = {
                tables: section.querySelectorAll("table").length,
                numbers: numbers(section),
                totals_shown: shown(section, "tbody td.total"),
                rows: section.querySelectorAll("tbody tr").length,
            };
        }
    }
    const categories = [...document.querySelectorAll("section.category")].map((section) => ({
        id: section.id,
        heading: section.querySelector("h2")?.textContent,
        tables: section.querySelectorAll("table").length,
        numbers: numbers(section),
    }));
    const charts = [...document.querySelectorAll("#graf figure")].map((figure) =>
        [...figure.querySelectorAll("g.rider")].map((g) => g.dataset.number));
    // The charts' text as drawn, in CSS px: an SVG text's size scaled as its
    // drawing is, beside the size of the names in the results tables.
    // Tooltips and text for screen readers only are not drawn.
    const drawnSize = (el) => {
        const size = parseFloat(getComputedStyle(el).fontSize);
        if (!(el instanceof SVGElement)) return size;
        const m = el.getScreenCTM();
        return size * Math.min(Math.hypot(m.a, m.b), Math.hypot(m.c, m.d));
    };
    const chartSizes = [];
    for (const el of document.querySelectorAll("#graf figure *")) {
        if (el.closest("title, .visually-hidden")) continue;
        if (![...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())) continue;
        const box = el.getBoundingClientRect();
        if (box.width === 0 && box.height === 0) continue;
        chartSizes.push(drawnSize(el));
    }
    const name = document.querySelector("main tbody td.name");
    const chartText = {
        smallest: chartSizes.length ? Math.min(...chartSizes) : null,
        table: name ? parseFloat(getComputedStyle(name).fontSize) : null,
    };
    // Each rider's points in each chart where they are drawn, and the height
    // of the chart's drawing.
    const chartPoints = [...document.querySelectorAll("#graf figure")].map((figure) => {
        const svg = figure.querySelector("svg");
        const riders = [...figure.querySelectorAll("g.rider")].map((g) => ({
            number: g.dataset.number,
            points: [...g.querySelectorAll("circle, .point")].map((p) => {
                const box = p.getBoundingClientRect();
                return [box.left + box.width / 2, box.top + box.height / 2];
            }),
        }));
        return { height: svg ? svg.getBoundingClientRect().height : 0, riders };
    });
    const links = [...document.querySelectorAll("nav a")].map((a) => a.getAttribute("href"));
    const report = {
        innerWidth: width,
        scrollWidth: document.documentElement.scrollWidth,
        scrollHeight: document.documentElement.scrollHeight,
        wide: wide.slice(0, 20),
        sections,
        categories,
        charts,
        chartText,
        chartPoints,
        links,
    };
    const pre = document.createElement("pre");
    pre.id = "layout-report";
    pre.textContent = JSON.stringify(report);
    document.body.appendChild(pre);
});
