// Page-wide values that node views and editor plugins need.
export const pageContext = {
  // Path of the open document; relative media resolve against its folder.
  filePath: '',
  // Sends a request to native code and resolves with its answer (set once
  // the bridge exists).
  request: null,
  // Takes a key press for the link completion; true when it was taken.
  linkKeys: null,
};
