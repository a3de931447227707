// Appended to axe-core in a copy of the results page: runs every rule of
// axe on the laid-out page and leaves the violations as JSON in a pre
// element, axe-report, for the dumped DOM.
addEventListener("load", async () => {
    const pre = document.createElement("pre");
    pre.id = "axe-report";
    try {
        const result = await axe.run(document, {resultTypes: ["violations"]});
        pre.textContent = JSON.stringify(result.violations.map((v) => ({
            id: v.id,
            impact: v.impact,
            help: v.help,
            nodes: v.nodes.length,
            first: v.nodes.slice(0, 3).map((n) => n.target.join(" ")),
        })));
    } catch (error) {
        pre.textContent = JSON.stringify({error: String(error)});
    }
    document.body.appendChild(pre);
});
