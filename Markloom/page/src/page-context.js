// Page-wide values that node views need while rendering.
export const pageContext = {
  // Path of the open document; relative media resolve against its folder.
  filePath: '',
};
