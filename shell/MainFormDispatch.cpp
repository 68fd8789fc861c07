// Opening the dialog of a tree node.
#include "shell/MainForm.h"
#include "shell/core/DataNode.h"
#include "shell/core/DialogRegistry.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/MainWindowServices.h"

void TMainForm::DispatchSelectedNode(TTreeView *tree)
{
  const TTreeNode *node = tree->Selected();
  const IDataNode *data = QuarnellTreeUtil::DataNodeOf(node);
  if (!data)
    return;
  EditMode = EditModeModify;
  const TFormClass formClass = TDialogRegistry::Instance().Find(data->GetTypeKey());
  if (!formClass)
    return;
  TDialogContext context;
  context.EditMode = EditMode;
  context.NodeKey = data->GetTypeKey();
  context.NodeId = data->GetId();
  context.ParentId = data->GetParentId();
  context.NodeText = node->Text();
  context.InstitutionId = MainDM ? MainDM->InstitutionId : -1;
  ShowDialog(formClass, context);
}
