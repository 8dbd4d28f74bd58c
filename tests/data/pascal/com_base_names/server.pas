unit com_base_namesServer;

// Server code of the IDL module com_base_names. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_base_namesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TDocumentSkeleton = class(QuorvanRuntime.TDispatchObject, IDocument)
  protected
    function Doget_Kind: WordBool; virtual; abstract;
    procedure Doset_Kind(const kind_: WideString); virtual; abstract;
    procedure Doget_Title(out title_: WideString); virtual; abstract;
    procedure Doset_Title(const title_: WideString); virtual; abstract;
    procedure DoRead(out buffer; const size: Cardinal; out done: Cardinal); virtual; abstract;
    procedure DoGetClass(out lpClsid: TGUID; const where: UPTR; const id: Pointer); virtual; abstract;
    procedure DoQuery(const lpClsid_: LPCLSID); virtual; abstract;
    function DoFlags(const more_: MORE): WordBool; virtual; abstract;
  public
    function get_Kind: WordBool; safecall;
    procedure set_Kind(const kind_: WideString); safecall;
    procedure get_Title(out title_: WideString); safecall;
    procedure set_Title(const title_: WideString); safecall;
    procedure Read(out buffer; const size: Cardinal; out done: Cardinal); safecall;
    procedure GetClass(out lpClsid: TGUID; const where: UPTR; const id: Pointer); safecall;
    procedure Query(const lpClsid_: LPCLSID); safecall;
    function Flags(const more_: MORE): WordBool; safecall;
  end;

  TDocument = class(TDocumentSkeleton)
  // <quorvan:IDocument>
  // </quorvan:IDocument>
  protected
    function Doget_Kind: WordBool; override;
    procedure Doset_Kind(const kind_: WideString); override;
    procedure Doget_Title(out title_: WideString); override;
    procedure Doset_Title(const title_: WideString); override;
    procedure DoRead(out buffer; const size: Cardinal; out done: Cardinal); override;
    procedure DoGetClass(out lpClsid: TGUID; const where: UPTR; const id: Pointer); override;
    procedure DoQuery(const lpClsid_: LPCLSID); override;
    function DoFlags(const more_: MORE): WordBool; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TDocumentSkeleton

function TDocumentSkeleton.get_Kind: WordBool; safecall;
begin
  Result := Doget_Kind;
end;

procedure TDocumentSkeleton.set_Kind(const kind_: WideString); safecall;
begin
  Doset_Kind(kind_);
end;

procedure TDocumentSkeleton.get_Title(out title_: WideString); safecall;
begin
  Doget_Title(title_);
end;

procedure TDocumentSkeleton.set_Title(const title_: WideString); safecall;
begin
  Doset_Title(title_);
end;

procedure TDocumentSkeleton.Read(out buffer; const size: Cardinal; out done: Cardinal); safecall;
begin
  DoRead(buffer, size, done);
end;

procedure TDocumentSkeleton.GetClass(out lpClsid: TGUID; const where: UPTR; const id: Pointer); safecall;
begin
  DoGetClass(lpClsid, where, id);
end;

procedure TDocumentSkeleton.Query(const lpClsid_: LPCLSID); safecall;
begin
  DoQuery(lpClsid_);
end;

function TDocumentSkeleton.Flags(const more_: MORE): WordBool; safecall;
begin
  Result := DoFlags(more_);
end;

// TDocument

function TDocument.Doget_Kind: WordBool;
// <quorvan:IDocument.get_Kind>
begin
  Result := Default(WordBool);
end;
// </quorvan:IDocument.get_Kind>

procedure TDocument.Doset_Kind(const kind_: WideString);
// <quorvan:IDocument.set_Kind>
begin
end;
// </quorvan:IDocument.set_Kind>

procedure TDocument.Doget_Title(out title_: WideString);
// <quorvan:IDocument.get_Title>
begin
  title_ := Default(WideString);
end;
// </quorvan:IDocument.get_Title>

procedure TDocument.Doset_Title(const title_: WideString);
// <quorvan:IDocument.set_Title>
begin
end;
// </quorvan:IDocument.set_Title>

procedure TDocument.DoRead(out buffer; const size: Cardinal; out done: Cardinal);
// <quorvan:IDocument.Read>
begin
  done := Default(Cardinal);
end;
// </quorvan:IDocument.Read>

procedure TDocument.DoGetClass(out lpClsid: TGUID; const where: UPTR; const id: Pointer);
// <quorvan:IDocument.GetClass>
begin
  lpClsid := Default(TGUID);
end;
// </quorvan:IDocument.GetClass>

procedure TDocument.DoQuery(const lpClsid_: LPCLSID);
// <quorvan:IDocument.Query>
begin
end;
// </quorvan:IDocument.Query>

function TDocument.DoFlags(const more_: MORE): WordBool;
// <quorvan:IDocument.Flags>
begin
  Result := Default(WordBool);
end;
// </quorvan:IDocument.Flags>

end.