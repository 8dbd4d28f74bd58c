unit winrtServer;

// Server code of the IDL module Windows. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, winrt_baseClient, winrt_baseServer, winrtClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TClosableSkeleton = class(TInspectable, IClosable)
  protected
    procedure DoClose; overload; virtual; abstract;
  public
    procedure Close; safecall; overload;
  end;

  TClosable = class(TClosableSkeleton)
  // <quorvan:IClosable>
  // </quorvan:IClosable>
  protected
    procedure DoClose; overload; override;
  end;

  TDeviceSkeleton = class(TInspectable, IDevice)
  protected
    function Doget_Name: HSTRING; overload; virtual; abstract;
    function Doget_Speed: Mode; overload; virtual; abstract;
    procedure Doset_Speed(const value: Mode); overload; virtual; abstract;
    function DoMeasure(const sample_: Sample): Double; overload; virtual; abstract;
    function DoNames: IVector_1_HSTRING; overload; virtual; abstract;
    function Doadd_Changed(const handler: TypedEventHandler_2_Device_IInspectable): EventRegistrationToken; overload; virtual; abstract;
    procedure Doremove_Changed(const token: EventRegistrationToken); overload; virtual; abstract;
    procedure DoWatch(const handler: DeviceHandler); overload; virtual; abstract;
    function DoOwner: IInspectable; overload; virtual; abstract;
  public
    function get_Name: HSTRING; safecall; overload;
    function get_Speed: Mode; safecall; overload;
    procedure set_Speed(const value: Mode); safecall; overload;
    function Measure(const sample_: Sample): Double; safecall; overload;
    function Names: IVector_1_HSTRING; safecall; overload;
    function add_Changed(const handler: TypedEventHandler_2_Device_IInspectable): EventRegistrationToken; safecall; overload;
    procedure remove_Changed(const token: EventRegistrationToken); safecall; overload;
    procedure Watch(const handler: DeviceHandler); safecall; overload;
    function Owner: IInspectable; safecall; overload;
  end;

  TDevice = class(TDeviceSkeleton)
  // <quorvan:IDevice>
  // </quorvan:IDevice>
  protected
    function Doget_Name: HSTRING; overload; override;
    function Doget_Speed: Mode; overload; override;
    procedure Doset_Speed(const value: Mode); overload; override;
    function DoMeasure(const sample_: Sample): Double; overload; override;
    function DoNames: IVector_1_HSTRING; overload; override;
    function Doadd_Changed(const handler: TypedEventHandler_2_Device_IInspectable): EventRegistrationToken; overload; override;
    procedure Doremove_Changed(const token: EventRegistrationToken); overload; override;
    procedure DoWatch(const handler: DeviceHandler); overload; override;
    function DoOwner: IInspectable; overload; override;
  end;

  TDeviceStaticsSkeleton = class(TInspectable, IDeviceStatics)
  protected
    function DoFromId(const id: HSTRING): Device; overload; virtual; abstract;
    function DoHelper: Helpers; overload; virtual; abstract;
    function DoAll: IVector_1_Device; overload; virtual; abstract;
    function DoAllOf(const mode_: Mode): IVector_1_Device; overload; virtual; abstract;
  public
    function FromId(const id: HSTRING): Device; safecall; overload;
    function Helper: Helpers; safecall; overload;
    function All: IVector_1_Device; safecall; overload;
    function AllOf(const mode_: Mode): IVector_1_Device; safecall; overload;
  end;

  TDeviceStatics = class(TDeviceStaticsSkeleton)
  // <quorvan:IDeviceStatics>
  // </quorvan:IDeviceStatics>
  protected
    function DoFromId(const id: HSTRING): Device; overload; override;
    function DoHelper: Helpers; overload; override;
    function DoAll: IVector_1_Device; overload; override;
    function DoAllOf(const mode_: Mode): IVector_1_Device; overload; override;
  end;

  TDeviceHandlerSkeleton = class(QuorvanRuntime.TCorbaDispatch, DeviceHandler)
  protected
    procedure DoInvoke(const sender: IDevice; const mode_: Mode); virtual; abstract;
  public
    procedure Invoke(const sender: IDevice; const mode_: Mode); safecall;
  end;

  TDeviceHandler = class(TDeviceHandlerSkeleton)
  // <quorvan:DeviceHandler>
  // </quorvan:DeviceHandler>
  protected
    procedure DoInvoke(const sender: IDevice; const mode_: Mode); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TClosableSkeleton

procedure TClosableSkeleton.Close; safecall;
begin
  DoClose;
end;

// TDeviceSkeleton

function TDeviceSkeleton.get_Name: HSTRING; safecall;
begin
  Result := Doget_Name;
end;

function TDeviceSkeleton.get_Speed: Mode; safecall;
begin
  Result := Doget_Speed;
end;

procedure TDeviceSkeleton.set_Speed(const value: Mode); safecall;
begin
  Doset_Speed(value);
end;

function TDeviceSkeleton.Measure(const sample_: Sample): Double; safecall;
begin
  Result := DoMeasure(sample_);
end;

function TDeviceSkeleton.Names: IVector_1_HSTRING; safecall;
begin
  Result := DoNames;
end;

function TDeviceSkeleton.add_Changed(const handler: TypedEventHandler_2_Device_IInspectable): EventRegistrationToken; safecall;
begin
  Result := Doadd_Changed(handler);
end;

procedure TDeviceSkeleton.remove_Changed(const token: EventRegistrationToken); safecall;
begin
  Doremove_Changed(token);
end;

procedure TDeviceSkeleton.Watch(const handler: DeviceHandler); safecall;
begin
  DoWatch(handler);
end;

function TDeviceSkeleton.Owner: IInspectable; safecall;
begin
  Result := DoOwner;
end;

// TDeviceStaticsSkeleton

function TDeviceStaticsSkeleton.FromId(const id: HSTRING): Device; safecall;
begin
  Result := DoFromId(id);
end;

function TDeviceStaticsSkeleton.Helper: Helpers; safecall;
begin
  Result := DoHelper;
end;

function TDeviceStaticsSkeleton.All: IVector_1_Device; safecall;
begin
  Result := DoAll;
end;

function TDeviceStaticsSkeleton.AllOf(const mode_: Mode): IVector_1_Device; safecall;
begin
  Result := DoAllOf(mode_);
end;

// TDeviceHandlerSkeleton

procedure TDeviceHandlerSkeleton.Invoke(const sender: IDevice; const mode_: Mode); safecall;
begin
  DoInvoke(sender, mode_);
end;

// TClosable

procedure TClosable.DoClose;
// <quorvan:IClosable.Close>
begin
end;
// </quorvan:IClosable.Close>

// TDevice

function TDevice.Doget_Name: HSTRING;
// <quorvan:IDevice.get_Name>
begin
  Result := Default(HSTRING);
end;
// </quorvan:IDevice.get_Name>

function TDevice.Doget_Speed: Mode;
// <quorvan:IDevice.get_Speed>
begin
  Result := Low(Mode);
end;
// </quorvan:IDevice.get_Speed>

procedure TDevice.Doset_Speed(const value: Mode);
// <quorvan:IDevice.set_Speed>
begin
end;
// </quorvan:IDevice.set_Speed>

function TDevice.DoMeasure(const sample_: Sample): Double;
// <quorvan:IDevice.Measure>
begin
  Result := Default(Double);
end;
// </quorvan:IDevice.Measure>

function TDevice.DoNames: IVector_1_HSTRING;
// <quorvan:IDevice.Names>
begin
  Result := Default(IVector_1_HSTRING);
end;
// </quorvan:IDevice.Names>

function TDevice.Doadd_Changed(const handler: TypedEventHandler_2_Device_IInspectable): EventRegistrationToken;
// <quorvan:IDevice.add_Changed>
begin
  Result := Default(EventRegistrationToken);
end;
// </quorvan:IDevice.add_Changed>

procedure TDevice.Doremove_Changed(const token: EventRegistrationToken);
// <quorvan:IDevice.remove_Changed>
begin
end;
// </quorvan:IDevice.remove_Changed>

procedure TDevice.DoWatch(const handler: DeviceHandler);
// <quorvan:IDevice.Watch>
begin
end;
// </quorvan:IDevice.Watch>

function TDevice.DoOwner: IInspectable;
// <quorvan:IDevice.Owner>
begin
  Result := Default(IInspectable);
end;
// </quorvan:IDevice.Owner>

// TDeviceStatics

function TDeviceStatics.DoFromId(const id: HSTRING): Device;
// <quorvan:IDeviceStatics.FromId>
begin
  Result := Default(Device);
end;
// </quorvan:IDeviceStatics.FromId>

function TDeviceStatics.DoHelper: Helpers;
// <quorvan:IDeviceStatics.Helper>
begin
  Result := Default(Helpers);
end;
// </quorvan:IDeviceStatics.Helper>

function TDeviceStatics.DoAll: IVector_1_Device;
// <quorvan:IDeviceStatics.All>
begin
  Result := Default(IVector_1_Device);
end;
// </quorvan:IDeviceStatics.All>

function TDeviceStatics.DoAllOf(const mode_: Mode): IVector_1_Device;
// <quorvan:IDeviceStatics.AllOf>
begin
  Result := Default(IVector_1_Device);
end;
// </quorvan:IDeviceStatics.AllOf>

// TDeviceHandler

procedure TDeviceHandler.DoInvoke(const sender: IDevice; const mode_: Mode);
// <quorvan:DeviceHandler.Invoke>
begin
end;
// </quorvan:DeviceHandler.Invoke>

end.