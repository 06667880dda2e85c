// The start page's form: sends the typed name to the program and shows its answer.
const { invoke } = window.__SHELL__.core;

window.addEventListener("DOMContentLoaded", () => {
  const input = document.querySelector("#greet-input");
  const message = document.querySelector("#greet-msg");
  document.querySelector("#greet-form").addEventListener("submit", async (event) => {
    event.preventDefault();
    message.textContent = await invoke("greet", { name: input.value });
  });
});
