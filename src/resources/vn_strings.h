#pragma once

// The string table: every text the user sees, of the designer and of data access alike, in
// one translatable table (context "Vantor"). Look a text up by its identifier: VnText(sCriterions).

#include <QString>

namespace vantor {

enum TVnTextId : int {
  sCriterions,
  sSelection,
  sGroupCriterions,
  sSorting,
  sInvalidWorkAreaParent, // "Given parent is not valid for WorkArea!"
  sInvalidTableParent,    // "Invalid parent for table object!"
  sTableWithAlias,        // "Table with alias"
  sAlreadyExist,          // "already exist"
  sInsertPoint,
  sDeletePoint,
  sDeleteLink,
  sProperty,
  sDeleteLinkQuestion, // "Do you really want to delete the link between "
  sAnd,
  sAttention,
  sConfirmation,
  sInvalidIndex,     // "Invalid index = %d "
  sInvalidLinkTable, // "Invalid table %s in Link control"
  sUnknownColumn,
  sDiscardQuestion,
  // Selection and Sorting.
  sSelectUnique,
  sColumnOutputName,
  sColumnAggregate,
  sColumnSource,
  sDeleteRowQuestion,
  sDeleteCurrentRow,
  sCantDeleteLastRow,
  sInvalidSelectGridParent,
  sInvalidSelectPanelParent,
  sInvalidOrderPanelParent,
  sNotAnExpression,
  sOutputFields,
  sSortedFields,
  sSortOrder,
  sAscending,
  sDescending,
  sAToZ,
  sZToA,
  sUp,
  sDown,
  // Criteria editors.
  sInvalidCriterionPanelParent,
  sOfFollowingAreMet,
  sAddCondition,
  sMakeComposeCondition,
  sDeleteCondition,
  sExpandCondition,
  sCollapseCondition,
  sDeleteConditionQuestion,
  sNoActiveButton,
  sAlreadyComposed,
  sCantDeleteFirstRow,
  sCantToggleSimple,
  sCantCollapseFirst,
  sInsertFieldHint,
  sInsertField,
  sNotAnOperand,
  sGroupAll,
  sGroupAny,
  sGroupNone,
  sGroupNotAll,
  // Link properties.
  sLinkProperties,
  sJoinTables,
  sIncludeAllFrom,
  sInvalidLink,
  sNoFullOuterJoin,
  sNotAComparison,
  sOK,
  sCancel,
  // Table interaction.
  sHintCollapseExpand,
  sHintUnlinkTable,
  sHintCloseTable,
  sHintSelectAll,
  sHintUnselectAll,
  sHintEditAlias,
  sMenuDeleteTable,
  sMenuRenameTable,
  sAliasNotPlain,
  // Data access.
  sMissingProvider,
  sServerErrorWithCode,
  sUnknownDatabaseError,
  sFieldNotFound,
  sDataSetClosed,
  sUnidirectionalDataSet,
  sProviderWithoutDataSet,
  sFieldsOfOpenDataSet,
  sRecordValueCount,
  sNoCurrentRecord,
  sRecordOutOfRange,
  sFieldIndexOutOfRange,
  sParamNotFound,
  sInvalidConnectionParam,
  sMySqlDriverMissing,
  sSocketWithSemicolon,
  sQueryWithoutConnection,
  sQueryWithoutSQL,
  sNoResultSet,
  sUnexpectedResultHandle,
  sFetchWhileBusy,
  sStatementStopped,
  // Demo application.
  sConnectionLost,
  sStatusDisconnected,
  sStatusConnected,
  sStatusRunning,
  sStatusRows,
  sStatusStopped,
  sStatementRunning,
  sOnlyFirstRows,
  sRowLimit,
  sStop,
  sStopHint,
  sCannotSave,
  sTextCount
};

// The (translated) text.
QString VnText(TVnTextId id);
// The untranslated source text, for tests and messages that must match the original wording.
const char* VnSourceText(TVnTextId id);

} // namespace vantor
