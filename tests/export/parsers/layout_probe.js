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
        [...scope.querySelectorAll('tbody td[data-label="C."]')].map((td) => td.textContent);
    const sections = {};
    for (const id of ["celkove-poradi", "probihajici-kolo", "startovni-listina"]) {
        const section = document.getElementById(id);
        if (section) {
            sections[id] = {tables: section.querySelectorAll("table").length, numbers: numbers(section)};
        }
    }
    const categories = [...document.querySelectorAll("section.category")].map((section) => ({
        id: section.id,
        heading: section.querySelector("h2")?.textContent,
        tables: section.querySelectorAll("table").length,
        numbers: numbers(section),
    }));
    const svg = document.querySelector("#graf svg.chart");
    const report = {
        innerWidth: width,
        scrollWidth: document.documentElement.scrollWidth,
        wide: wide.slice(0, 20),
        sections,
        categories,
        chart: svg ? [...svg.querySelectorAll("g.rider")].map((g) => g.dataset.number) : null,
    };
    const pre = document.createElement("pre");
    pre.id = "layout-report";
    pre.textContent = JSON.stringify(report);
    document.body.appendChild(pre);
});
